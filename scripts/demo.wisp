# The headless demo: visits every scene built so far and writes a screenshot of each to out/.
expect scene CredentialScene
screenshot out/01-credentials.png
load MapScene
wait 0.5
screenshot out/02-map.png
load OracleModule
screenshot out/03-oracle.png
load MeditationModule
wait 1.5
screenshot out/04-meditation.png
load BrushPainting
screenshot out/05-painting.png
load ShrineModule
screenshot out/06-shrine.png
load JournalModule
wait 3.5
screenshot out/07-journal.png
load Loader
screenshot out/08-loader.png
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

# The world map: a new user registers (which signs in), is welcomed, and signs out again.
load CredentialScene
wait 1
tap FetchClinicInfoAPIHit
wait 0.5
type m_userName_InputField Robin Vale
type m_email_InputFeild robin.vale@example.org
type m_password_InputField Quiet-river7
type m_confirmPasswodr_InpuField Quiet-river7
select m_gender_Dropdown 1
type m_age_InputField 29
select m_clinic_DropDown 1
select m_clinician_Dropdown 2
tap OnTermsConditionsToggleClicked
tap OnAcceptButtonClicked
tap OnRegisterButtonClicked
wait 0.5
tap OnOkPopUpClicked
wait 0.5
expect scene MapScene
wait 3
expect visible welcomePanel
screenshot out/30-map-welcome.png
tap StartOracleJourney
expect hidden welcomePanel
expect visible oracleIcon
expect hidden forestIcon
wait 1
screenshot out/31-map-new-user.png
tap ShowComingSoonPopUp
expect text messageLabel Coming Soon
tap OnOkPopUpClicked
toggle soundToggle off
toggle soundToggle on
tap OnLogoutButtonClicked
expect text messageLabel Are you sure about Logging out?
screenshot out/32-map-sign-out.png
tap OnYesPopUpClicked
wait 0.5
expect text messageLabel User Logout Successfull!
tap OnOkPopUpClicked
wait 0.5
expect scene CredentialScene
