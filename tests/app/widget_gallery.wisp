# Every widget of the gallery worked through the driver, the way a player would.
load WidgetGallery
expect scene WidgetGallery

# Text: rich markup is kept in the label; the typewriter has the whole story after a while.
expect contains m_richText_Text <color=#F6B468>slowly</color>
wait 4
expect text m_story_Text Wisp whispers: every small step counts, and today you took one.
tap OnReplayStoryClicked
expect text m_story_Text W
wait 4
expect text m_story_Text Wisp whispers: every small step counts, and today you took one.

# Input fields: the plain one greets by name, the masked one keeps what was typed.
expect text m_greeting_Text Hello, friend.
type m_name_InputField Ann
expect text m_name_InputField Ann
expect text m_greeting_Text Hello, Ann.
type m_password_InputField moonlight
expect text m_password_InputField moonlight

# Buttons.
tap OnBeginClicked
expect text m_status_Text Begin pressed
tap OnSkipClicked
expect text m_status_Text Skip pressed

# Toggles, and the group that keeps one feeling on.
toggle m_music_Toggle off
expect text m_status_Text Music off
toggle m_reminder_Toggle on
expect text m_status_Text Reminder on
expect text m_feeling_Text Feeling calm
toggle m_hopeful_Toggle on
expect text m_feeling_Text Feeling hopeful
toggle m_tired_Toggle on
expect text m_feeling_Text Feeling tired

# Drop-down and slider.
expect text m_length_Dropdown Choose a length
select m_length_Dropdown 2
expect text m_length_Dropdown 15 minutes
expect text m_status_Text Length: 15 minutes
slide m_volume_Slider 0.25
expect text m_volume_Text 25%

# The canvas group locks what lies inside it.
expect interactable OnLanternClicked
tap OnLanternClicked
expect text m_status_Text The lantern dims
toggle m_rest_Toggle on
expect disabled OnLanternClicked
toggle m_rest_Toggle off
expect interactable OnLanternClicked

# The recycling list names its rows after their days; scrolled to the end, the first is gone.
expect visible Day1
expect hidden Day60
slide m_days_List 0
wait 0.5
expect visible Day60
expect hidden Day1

# The carousel glides to the tapped mandala.
expect text m_mandala_Text Mandala 3 of 9
select m_mandala_Carousel 4
expect text m_status_Text Mandala 5 chosen
wait 0.6
expect text m_mandala_Text Mandala 5 of 9

# The message box in each icon form.
tap OnSuccessPopUpClicked
expect visible popUp
expect text messageTitle Success
expect visible messageIcon
expect visible OnOkPopUpClicked
expect hidden yesNoButton
tap OnOkPopUpClicked
expect hidden popUp
expect text m_status_Text Closed with OK
tap OnErrorPopUpClicked
expect text messageTitle Error
expect visible messageIcon
tap OnOkPopUpClicked
tap OnNoIconPopUpClicked
expect hidden messageIcon
tap OnOkPopUpClicked
tap OnWarningPopUpClicked
expect visible messageIcon
expect text messageLabel Please check your internet connection.
# While it is open nothing behind it takes a press (the Begin button sits at 160, 830).
pointer 160 830
down
up
expect visible popUp
expect text m_status_Text A message is open
tap OnOkPopUpClicked

# Button forms: Yes/No reports which one closed it; no button stays until the screen hides it.
tap OnYesNoPopUpClicked
expect hidden OnOkPopUpClicked
expect visible OnYesPopUpClicked
expect visible OnNoPopUpClicked
tap OnNoPopUpClicked
expect text m_status_Text Closed with NO
tap OnYesNoPopUpClicked
tap OnYesPopUpClicked
expect text m_status_Text Closed with YES
tap OnNoButtonPopUpClicked
expect hidden OnOkPopUpClicked
expect hidden yesNoButton
wait 1.5
expect visible popUp
wait 1.5
expect hidden popUp
expect text m_status_Text The note closed by itself

# The busy indicator with its text, gone after two seconds.
tap OnBusyClicked
expect visible ActivityIndicator
expect text loadingText Wisp is gathering your progress
wait 2.2
expect hidden ActivityIndicator
expect text m_status_Text Done

# A press and a release one at a time make a click too.
press OnLaterClicked
release OnLaterClicked
expect text m_status_Text Later pressed
