# A new user sits a whole three-minute meditation with the tips, picks three feeling words and
# finds the Journal open on the map; the program runs against its built-in service.
expect scene CredentialScene
tap FetchClinicInfoAPIHit
wait 0.2
type m_userName_InputField Ida Lane
type m_email_InputFeild ida.lane@example.org
type m_password_InputField Quiet-pond7
type m_confirmPasswodr_InpuField Quiet-pond7
select m_clinic_DropDown 1
select m_clinician_Dropdown 1
tap OnTermsConditionsToggleClicked
tap ToggleTerms
toggle m_yesAgreementToggle on
tap OnAcceptButtonClicked
tap OnRegisterButtonClicked
wait 0.2
tap OnOkPopUpClicked
wait 1
expect scene MapScene

# Into the dojo: the tutorial of a first visit, then the set-up screens.
load MeditationModule
wait 1.2
expect visible m_tutorialScreen
tap CloseTutorial
expect visible setupScreen0
tap ShowWireFrameScreen
expect visible 0:3
tap ShowWireFrameScreen
expect visible musicPanel
tap ShowWireFrameScreen
expect visible natureSoundPanel
tap ShowWireFrameScreen
wait 1
expect visible scrollView
tap ShowWireFrameScreen
expect contains Summary 3 minutes
tap StartMeditationSession

# Wisp's tips for 39 s, the countdown for 7 s, then the session fades in.
expect text _mTips Find a comfortable position.
wait 38.9
expect hidden countdownPanel
wait 0.2
expect visible countdownPanel
wait 6.9
expect visible meditationScreen
wait 1.6
expect text timerText 00h:02m:59s
wait 179
expect visible meditationScreen
wait 3
expect visible wordPanel

# Three words, and on to the map, where the Journal is announced.
tap Calm
tap Grateful
expect disabled OnDoneButtonClicked
tap Hopeful
expect disabled Sad
expect interactable OnDoneButtonClicked
tap OnDoneButtonClicked
wait 0.5
expect visible lastScreen
tap GoToPaintingScene(true)
wait 2
expect scene MapScene
wait 7
expect visible meditationUnlockedPanel
expect text m_moduleName_Text Journal
tap OnUnlockModuleOkayClicked
expect visible journalIcon
