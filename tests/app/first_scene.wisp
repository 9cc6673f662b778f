# The start-up scene hands over to the credentials scene, and every scene of the table opens.
expect scene CredentialScene
expect visible Backdrop
expect text Backdrop CredentialScene
load MapScene
expect scene MapScene
load Loader
expect scene Loader
screenshot test-data/first-scene/loader.png
