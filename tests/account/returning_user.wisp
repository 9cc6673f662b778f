# The user of the last run is signed in again silently and goes straight to the map.
wait 0.5
expect scene MapScene
