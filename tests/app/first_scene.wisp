# The start-up scene hands over to the credentials scene, a new user sees the entry panel,
# and every scene of the table opens.
expect scene CredentialScene
expect visible m_entryScreen
expect interactable OnSelectLoginClicked
load MapScene
expect scene MapScene
load Loader
expect scene Loader
screenshot test-data/first-scene/loader.png
load OracleModule
expect scene OracleModule
tap GoBackToMap
wait 0.5
expect scene MapScene
