# The headless demo: a new user's first visit, screen by screen as they would reach them,
# with a screenshot of each in out/. It starts from fresh data (scripts/run empties it).
expect scene CredentialScene
wait 1
screenshot out/01-credentials.png

# Registering signs the new user in and opens the map.
tap FetchClinicInfoAPIHit
wait 0.5
expect visible m_registerScreen
type m_userName_InputField Robin Vale
type m_email_InputFeild robin.vale@example.org
type m_password_InputField Quiet-river7
type m_confirmPasswodr_InpuField Quiet-river7
select m_gender_Dropdown 1
type m_age_InputField 29
select m_clinic_DropDown 1
select m_clinician_Dropdown 2
screenshot out/02-register.png
tap OnTermsConditionsToggleClicked
wait 0.3
screenshot out/03-terms.png
tap OnAcceptButtonClicked
tap OnRegisterButtonClicked
wait 0.5
tap OnOkPopUpClicked
wait 0.5
expect scene MapScene
wait 3
expect visible welcomePanel
screenshot out/04-map-welcome.png
tap StartOracleJourney
expect hidden welcomePanel
expect visible oracleIcon
expect hidden forestIcon
wait 3
screenshot out/05-map.png
tap ShowComingSoonPopUp
expect text messageLabel Coming Soon
tap OnOkPopUpClicked
toggle soundToggle off
toggle soundToggle on

# The modules, each opened from the map as its icon would.
load OracleModule
wait 1.5
screenshot out/06-oracle.png
load MeditationModule
wait 1.5
screenshot out/07-meditation.png
load BrushPainting
wait 0.5
screenshot out/08-painting.png
load ShrineModule
wait 3
screenshot out/09-shrine.png
load JournalModule
wait 3.5
screenshot out/10-journal.png

# The engine's widgets and the guide, as the developers' galleries show them.
load WidgetGallery
wait 4
screenshot out/20-widget-gallery.png
tap OnYesNoPopUpClicked
wait 0.5
screenshot out/21-widget-gallery-popup.png
tap OnNoPopUpClicked
tap OnBusyClicked
wait 0.5
screenshot out/22-widget-gallery-busy.png
load WispGallery
wait 1
screenshot out/23-wisp-gallery.png

# Back on the map, the user signs out.
load MapScene
wait 3
tap OnLogoutButtonClicked
expect text messageLabel Are you sure about Logging out?
screenshot out/30-map-sign-out.png
tap OnYesPopUpClicked
wait 0.5
expect text messageLabel User Logout Successfull!
tap OnOkPopUpClicked
wait 0.5
expect scene CredentialScene
