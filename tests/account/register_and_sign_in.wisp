# A new user registers with a clinic, a clinician and the terms, and is signed in to the map.
expect scene CredentialScene
expect visible m_entryScreen
tap FetchClinicInfoAPIHit
wait 0.2
expect visible m_registerScreen
type m_userName_InputField Ada Moss
type m_email_InputFeild ada.moss@example.org
type m_password_InputField Slow-brook4
type m_confirmPasswodr_InpuField Slow-brook4
select m_clinic_DropDown 2
select m_clinician_Dropdown 1
expect text m_clinician_Dropdown Dr. Sofia Marin
tap OnTermsConditionsToggleClicked
expect visible m_termsAgreementScreen
tap ToggleTerms
toggle m_yesAgreementToggle on
tap OnAcceptButtonClicked
expect hidden m_termsAgreementScreen
tap OnRegisterButtonClicked
wait 0.2
expect text messageTitle Success
expect contains messageLabel Registration successful
tap OnOkPopUpClicked
wait 0.5
expect scene MapScene
