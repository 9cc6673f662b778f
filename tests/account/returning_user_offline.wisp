# Offline, a signed-in user goes to the map at once.
wait 0.5
expect scene MapScene
