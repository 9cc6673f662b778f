# The headless demo: visits every scene built so far and writes a screenshot of each to out/.
expect scene CredentialScene
screenshot out/01-credentials.png
load MapScene
wait 0.5
screenshot out/02-map.png
load OracleModule
screenshot out/03-oracle.png
load MeditationModule
screenshot out/04-meditation.png
load BrushPainting
screenshot out/05-painting.png
load ShrineModule
screenshot out/06-shrine.png
load JournalModule
screenshot out/07-journal.png
load Loader
screenshot out/08-loader.png
