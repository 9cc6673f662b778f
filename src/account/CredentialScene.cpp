/*
 * Builds the sign-in screen as a tree of nodes: the sky, Wisp with its speech bubble, the entry,
 * login, reset and register panels, the pop-up and the busy indicator. Each builder places its
 * widgets, stores pointers to them in the manager components, and ties button and input events to
 * those managers' methods, which hold the behaviour. BuildCredentialScene sets the order: managers
 * first, then the panels that refer to them, then the overlays. The handlers capture components by
 * reference, so those must live as long as the widgets that call them. The panels are left hidden,
 * and showing one is up to the managers.
 */
#include "account/CredentialScene.hpp"

#include "account/CredentialValidation.hpp"
#include "core/net/Services.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "account/CredentialRequesters.hpp"
#include "account/CredentialSettings.hpp"
#include "account/CredentialsAPIManager.hpp"
#include "account/CredentialsArt.hpp"
#include "account/CredentialsUIManager.hpp"
#include "account/ForgetPasswordScreenManager.hpp"
#include "account/LoginScreenManager.hpp"
#include "account/RegisterScreenManager.hpp"
#include "art/effects/Backdrop.hpp"
#include "art/effects/ParticlePresets.hpp"
#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispView.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ParticleEmitter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "engine/ui/Toggle.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedWidgets.hpp"
#include "scenery/WispAnimator.hpp"

using engine::core::Node;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::VAlign;
using namespace engine::ui;
using Type = InputField::ContentType;

namespace {

// The height of the ground line, shared by the sky and Wisp, who stands at 1000 - 20 = 980. The
// glow and the fireflies have positions of their own and do not follow a change here.
constexpr float kGround = 1000;

// The night sky over the whole screen, with a soft light where Wisp stands. The sky reaches
// above the screen so that the moon stays out of sight behind the panels and only its light
// falls in from the top.
// Its still part is painted once into a layer; the stars twinkle over it.
class CredentialSky : public engine::core::Controller {
public:
    // begin_layer returns true when the layer has to be painted, and only then may the still
    // drawing and end_layer run. On other frames the stored picture is drawn as it is, so anything
    // that moves belongs in draw_live, after the layer.
    void render(engine::render::Canvas& c) override {
        // From -400 with a height of 1480 the sky ends at 1080, the bottom of the screen, and its
        // top 400 units stay out of view. The still and the live part take the same rectangle so
        // that they agree on where the sky lies.
        const Rect sky{0, -400, 1920, 1480};
        if (c.begin_layer(still_, {0, 0, 1920, 1080}, 1)) {
            art::Backdrop::draw_still(c, art::Mood::Night, sky, kGround);
            c.draw_glow({430, 860}, 420, with_alpha(theme().glow, 0.10f), engine::render::Blend::Additive);
            c.end_layer();
        }
        c.draw_layer(still_);
        art::Backdrop::draw_live(c, art::Mood::Night, sky, kGround, static_cast<float>(engine().clock().time()));
    }

private:
    engine::render::Layer still_;
};

// A box of a fixed size whose top-left corner sits at (x, y) in its parent's rectangle.
Node& At(Node& parent, const std::string& name, float x, float y, float w, float h) {
    Node& n = add_ui_node(parent, name);
    // The last pair sets the pivot to the box's own top-left corner. The speech bubble leaves it
    // out and is placed by its centre instead.
    RectTransform::of(n)->place({0, 0}, {x, y}, {w, h}, {0, 0});
    return n;
}

Text& AddText(Node& parent, const std::string& name, const std::string& text, float x, float y, float w, float h,
              float size, Color color, FontWeight weight = FontWeight::Regular, HAlign align = HAlign::Left,
              VAlign valign = VAlign::Middle) {
    Node& n = At(parent, name, x, y, w, h);
    auto& label = n.add<Text>(text, text_style(size, color, weight, align, valign));
    // Labels lie over buttons and other controls, so they must let the pointer through. Otherwise
    // a text as large as its button, like the one on the terms switch, would catch the clicks.
    label.raycast_target = false;
    return label;
}

// The texts' headings (short lines without a closing full stop) in bold.
std::string BoldHeadings(const std::string& text) {
    // Goes through the text line by line and wraps the headings in bold tags, keeping each line
    // break. "Rules\nBe kind." becomes "<b>Rules</b>\nBe kind.": the first line is short and ends
    // in a letter, the second ends in a full stop.
    std::string out;
    std::size_t from = 0;
    // The test includes from == size, so that an empty last line still gets its turn. After the
    // final line from becomes size + 1, which ends the loop; an empty text takes one pass and
    // stays empty.
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(from, end - from);
        // The length is counted in bytes, so 47 is the longest heading and accented letters use up
        // more than one. A short line that ends in a colon or comma counts as a heading too.
        const bool heading = !line.empty() && line.size() < 48 && line.back() != '.' && line.back() != '?';
        out += heading ? "<b>" + line + "</b>" : line;
        if (end < text.size()) out += '\n';
        from = end + 1;
    }
    return out;
}

// The screen's builder: it knows the panel switcher, so every button it makes gets the
// screen's press feedback.
class Layout {
public:
    Layout(CredentialsUIManager& ui) : ui_(ui), t_(theme()) {}

    // The operation becomes the node's name and usually matches the method that onClick calls. The
    // handler is moved into the button, so whatever it captures by reference must outlive the
    // button.
    Button& AddButton(Node& parent, const std::string& operation, const std::string& label, Button::Look look,
                      float x, float y, float w, float h, std::function<void()> onClick) {
        Node& n = At(parent, operation, x, y, w, h);
        auto& button = n.add<Button>(label, look);
        if (look == Button::Look::Ghost) button.font_size = t_.font_caption + 2;
        button.on_click.add(std::move(onClick));
        // The layout is gone once the scene is built: the handlers hold the controller itself.
        SharedWidgets::BindPressFeedback(
            button, [&ui = ui_](Node* b) { ui.OnButtonClickedDownState(b); },
            [&ui = ui_](Node* b) { ui.OnButtonClickedUpState(b); });
        return button;
    }

    // A labelled text input: the caption is the field's first child and sits above it.
    InputField& AddField(Node& parent, const std::string& name, const std::string& caption,
                         const std::string& placeholder, Type type, float x, float y, float w) {
        // Every input is 80 high with its caption starting 46 above it, so rows need that much
        // free space. In the register form a field at 190 ends at 270 and the caption of the next
        // one, at 330, starts at 284.
        Node& n = At(parent, name, x, y, w, 80);
        auto& field = n.add<InputField>(placeholder, type);
        // Every field has a cap, so no text the user pastes can make a check slow; a field
        // may set a tighter one.
        field.character_limit = type == Type::Email ? CredentialValidation::kLongestEmail
                                : type == Type::Password ? CredentialValidation::kLongestPassword
                                                         : 100;
        // A narrow field still gets a caption 420 wide, so that a text such as "Phone (optional)"
        // over a box of 140 has room. What stands to its right must then leave that strip empty.
        AddText(n, "Caption", caption, 6, -46, std::max(w, 420.0f), 40, t_.font_caption, t_.text_muted, FontWeight::Medium);
        return field;
    }

    // The eye of a password field, at its right end: the field's second child.
    Image& AddEye(InputField& field, const std::string& operation, std::function<void()> onClick) {
        // Reads the width that At gave the field, so the field has to be placed first. For a width
        // of 720 the eye starts at 646 and ends at 710, 10 short of the edge; 8 above and below
        // centre its 64 in the height of 80.
        const float w = RectTransform::of(field.node())->size.x;
        Node& n = At(field.node(), operation, w - 74, 8, 64, 64);
        // The button first: scripts work the first widget of a node.
        auto& button = n.add<Button>("", Button::Look::None);
        auto& eye = n.add<Image>(CredentialsArt::PasswordHidden());
        button.on_click.add(std::move(onClick));
        // The layout is gone once the scene is built: the handlers hold the controller itself.
        SharedWidgets::BindPressFeedback(
            button, [&ui = ui_](Node* b) { ui.OnButtonClickedDownState(b); },
            [&ui = ui_](Node* b) { ui.OnButtonClickedUpState(b); });
        return eye;
    }

    Text& Title(Node& parent, const std::string& text, float w, float y = 56) {
        return AddText(parent, "Title", text, 0, y, w, 64, t_.font_title, t_.text, FontWeight::Bold, HAlign::Center);
    }
    Text& Body(Node& parent, const std::string& text, float x, float y, float w, float h) {
        return AddText(parent, "Body", text, x, y, w, h, t_.font_body, t_.text_muted, FontWeight::Regular,
                       HAlign::Center, VAlign::Top);
    }

    // References only: the switcher must exist before the layout is made, and the button handlers
    // keep using it after the layout is gone.
    CredentialsUIManager& ui_;
    const Theme& t_;
};

// Everything here is centred on x = 430, the column to the left of the panels, as is the soft
// light in the sky. Moving Wisp means moving all of them.
void BuildWisp(Node& root, CredentialsUIManager& ui) {
    const Theme& t = theme();
    Node& flies = root.add_child("Fireflies");
    flies.local_position = {430, 760, 0};
    auto fireflies = art::ParticlePresets::fireflies();
    fireflies.spawn_radius = 260;
    // The burst takes its own point, which repeats the node's position, so change the two
    // together. It releases eight fireflies at once, before the emitter has had time to fill the
    // air.
    flies.add<engine::anim::ParticleEmitter>(fireflies, true, 7).system().burst(8, {430, 760});

    Node& wisp = root.add_child("Wisp");
    wisp.local_position = {430, kGround - 20, 0};
    auto& animator = wisp.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    wisp.add<art::WispView>(1.9f, art::WispPalette::night());
    auto& guide = wisp.add<WispAnimator>();
    guide.setIdleState = true;

    Node& speech = add_ui_node(root, "WispSpeech");
    // Centred on 430 and 600 wide, the bubble spans 130 to 730 and stays 40 clear of the panels,
    // which begin at 770.
    RectTransform::of(speech)->place({0, 0}, {430, 420}, {600, 190});
    auto& bubble = speech.add<Panel>(with_alpha(t.panel_top, 0.92f), with_alpha(t.panel_bottom, 0.92f), t.radius_large);
    // The tail's upper edge lies 2 units inside the bubble so that no gap shows between them. The
    // lambda captures nothing and asks for the theme on each draw, so it does not depend on this
    // function's locals.
    bubble.draw = [](engine::render::Canvas& c, Rect r) {
        const Theme& th = theme();
        // The bubble's tail points down at Wisp.
        const Vec2 tail[] = {{r.x + r.w / 2 - 26, r.y + r.h - 2}, {r.x + r.w / 2 + 26, r.y + r.h - 2},
                             {r.x + r.w / 2, r.y + r.h + 34}};
        c.fill_polygon(tail, with_alpha(th.panel_bottom, 0.92f));
    };
    // A returning user sees this while the silent sign-in runs; the panels bring their own.
    ui.m_wispGreeting_Text = &AddText(speech, "m_wispGreeting_Text", "Welcome back.\nLet me open the way.", 30, 20, 540, 150, t.font_body + 2, t.accent_soft,
                                      FontWeight::Medium, HAlign::Center);
}

void BuildEntry(Layout& L, Node& container, CredentialsUIManager& ui, CredentialsAPIManager& api) {
    const Theme& t = theme();
    // The box is centred in the container of 1100: (1100 - 760) / 2 = 170. Unlike the login and
    // register builders, this one leaves its panel active, and BuildCredentialScene hides it.
    Node& entry = At(container, "m_entryScreen", 170, 150, 760, 700);
    entry.add<Panel>();
    ui.m_entryScreen = &entry;
    AddText(entry, "Title", "Wisp", 0, 60, 760, 90, t.font_heading + 16, t.accent_soft, FontWeight::Bold, HAlign::Center);
    L.Body(entry, "A quiet place to breathe, paint\nand let your worries go.", 60, 170, 640, 100);
    L.AddButton(entry, "OnSelectLoginClicked", "Sign in", Button::Look::Primary, 130, 310, 500, 96,
                [&ui] { ui.OnSelectLoginClicked(); });
    // Signing up fetches the clinic list first; its answer opens the register panel.
    L.AddButton(entry, "FetchClinicInfoAPIHit", "Create an account", Button::Look::Secondary, 130, 430, 500, 96,
                [&api] { api.FetchClinicInfoAPIHit(); });
    L.AddButton(entry, "GoToTermsOfServiceLink", "Terms of service", Button::Look::Ghost, 90, 590, 280, 60,
                [&ui] { ui.GoToTermsOfServiceLink(); });
    L.AddButton(entry, "GoForMailToLink", "Contact support", Button::Look::Ghost, 390, 590, 280, 60,
                [&ui] { ui.GoForMailToLink(); });
}

void BuildReset(Layout& L, Node& login, LoginScreenManager& form, CredentialsUIManager& ui) {
    const Theme& t = theme();
    constexpr float W = 860, X = 70, FW = 720;
    // The area has no background of its own: it is drawn on the login panel's, as a sibling of
    // m_loginScreenPanel. The two cover the same rectangle, so only one of them should be active
    // at a time.
    Node& area = At(login, "m_forgetPasswordPanel", 0, 0, W, 960);
    form.m_forgetPasswordPanel = &area;
    auto& reset = area.add<ForgetPasswordScreenManager>();
    ui.m_forgetPasswordManager = &reset;

    // The three steps and the status panel lie on top of each other in the same place, so the
    // reset manager gets a pointer to each and has to keep just one of them active.
    Node& step1 = At(area, "m_forgetPasswordParent", 0, 0, W, 920);
    reset.m_forgetPasswordParent = &step1;
    L.Title(step1, "Forgot your password?", W, 110);
    L.Body(step1, "Enter the e-mail address of your account\nand we will send you a six-digit code.", X, 200, FW, 100);
    reset.m_EmailId_InputField = &L.AddField(step1, "m_EmailId_InputField", "E-mail", "you@example.com", Type::Email, X, 380, FW);
    // Enter and the button below call the same method, so a check added there holds for both ways
    // in.
    reset.m_EmailId_InputField->on_submit.add([&reset](const std::string&) { reset.SendOTPtoResetPassword(); });
    L.AddButton(step1, "SendOTPtoResetPassword", "Send code", Button::Look::Primary, X, 540, FW, 96,
                [&reset] { reset.SendOTPtoResetPassword(); });
    L.AddButton(step1, "OnBackFromForgetScreenClicked", "Back to sign in", Button::Look::Ghost, 230, 670, 400, 64,
                [&reset] { reset.OnBackFromForgetScreenClicked(); });

    Node& step2 = At(area, "m_OtpVerificationScreen", 0, 0, W, 920);
    reset.m_OtpVerificationScreen = &step2;
    L.Title(step2, "Check your e-mail", W, 110);
    L.Body(step2, "Enter the six-digit code from the e-mail\nwe have just sent you.", X, 200, FW, 100);
    auto& otp = L.AddField(step2, "m_OTP_InputField", "Code", "Six-digit code", Type::Integer, X, 380, FW);
    // Replaces the cap of 100 that AddField set with the length of the code.
    otp.character_limit = 6;
    reset.m_OTP_InputField = &otp;
    otp.on_submit.add([&reset](const std::string&) { reset.VerifyOtpToResetPassword(); });
    L.AddButton(step2, "VerifyOtpToResetPassword", "Verify code", Button::Look::Primary, X, 540, FW, 96,
                [&reset] { reset.VerifyOtpToResetPassword(); });
    L.AddButton(step2, "ResendOTP", "Send a new code", Button::Look::Ghost, 230, 670, 400, 64,
                [&reset] { reset.ResendOTP(); });
    L.AddButton(step2, "OnBackFromOtpVerificationClicked", "Back", Button::Look::Ghost, 230, 750, 400, 64,
                [&reset] { reset.OnBackFromOtpVerificationClicked(); });
    // With the built-in service nothing is mailed: the code waits in a folder on this computer.
    if (const std::string& outbox = Services::Get().localOutbox; !outbox.empty())
        AddText(step2, "m_localOutboxNote", ForgetPasswordScreenManager::LocalOutboxNote(outbox), X - 20, 828, FW + 40, 80,
                t.font_caption - 4, t.text_muted, FontWeight::Regular, HAlign::Center, VAlign::Top);

    Node& step3 = At(area, "m_updatePasswordScreen", 0, 0, W, 920);
    reset.m_updatePasswordScreen = &step3;
    L.Title(step3, "Choose a new password", W, 110);
    L.Body(step3, "At least six characters,\nsomething only you would know.", X, 200, FW, 100);
    reset.m_newPassword_InputField =
        &L.AddField(step3, "m_newPassword_InputField", "New password", "New password", Type::Password, X, 380, FW);
    reset.m_confirmNewPassword_InputField = &L.AddField(step3, "m_confirmNewPassword_InputField", "Confirm new password",
                                                        "The same password again", Type::Password, X, 530, FW);
    // Enter saves from the confirmation field only; in the first field the second password is
    // still to come.
    reset.m_confirmNewPassword_InputField->on_submit.add([&reset](const std::string&) { reset.OnUpdatePasswordClicked(); });
    L.AddButton(step3, "OnUpdatePasswordClicked", "Save password", Button::Look::Primary, X, 680, FW, 96,
                [&reset] { reset.OnUpdatePasswordClicked(); });

    // A status panel the reset area keeps hidden; its back control returns to the first step.
    Node& status = At(area, "m_requestStatusMsgParent", 0, 0, W, 920);
    reset.m_requestStatusMsgParent = &status;
    At(status, "Icon", W / 2 - 70, 120, 140, 140).add<Image>(CredentialsArt::PasswordShown());
    // Title and body start empty and their references are dropped here. Code that fills them has
    // to find them through the status node, so their names and order under it matter.
    L.Title(status, "", W, 300);
    L.Body(status, "", X, 390, FW, 120);
    L.AddButton(status, "OnGoBackFromStatusScreenClicked", "Back", Button::Look::Ghost, 230, 560, 400, 64,
                [&reset] { reset.OnGoBackFromStatusScreenClicked(); });
    // The first step is the one left active, inside an area that is itself hidden. Activating the
    // area alone therefore opens the reset at the e-mail step.
    status.set_active(false);
    step2.set_active(false);
    step3.set_active(false);
    area.set_active(false);
    (void)t;
}

void BuildLogin(Layout& L, Node& container, CredentialsUIManager& ui, CredentialsAPIManager& api) {
    const Theme& t = theme();
    constexpr float W = 860, X = 70, FW = 720;
    // The background and the form's manager sit on this outer node, while the sign-in widgets sit
    // on an inner panel of the same size. The inner one can then be hidden for the password reset
    // without losing the background or the manager.
    Node& login = At(container, "m_loginScreen", 120, 0, W, 960);
    login.add<Panel>();
    auto& form = login.add<LoginScreenManager>();
    ui.m_loginScreen = &login;
    ui.m_loginManager = &form;
    form.passwordShown = CredentialsArt::PasswordShown();
    form.passwordHiden = CredentialsArt::PasswordHidden();

    Node& panel = At(login, "m_loginScreenPanel", 0, 0, W, 960);
    form.m_loginScreenPanel = &panel;
    L.AddButton(panel, "OnBackFromLoginClicked", "Back", Button::Look::Ghost, 30, 40, 150, 60,
                [&form] { form.OnBackFromLoginClicked(); });
    L.Title(panel, "Sign in", W, 40);
    AddText(panel, "Hint", "With your e-mail address, or with your phone number.", X, 112, FW, 40, t.font_caption,
            t.text_muted, FontWeight::Regular, HAlign::Center);

    auto& email = L.AddField(panel, "m_loginEmailId_InputField", "E-mail", "you@example.com", Type::Email, X, 220, FW);
    form.m_loginEmailId_InputField = &email;
    AddText(panel, "Or", "or", X, 318, FW, 40, t.font_caption, t.text_muted, FontWeight::Medium, HAlign::Center);
    // Code and phone share the row of 720: 190 for the code, a gap of 25, then 720 - 215 = 505 for
    // the number, which brings the right edge level with the fields above and below.
    auto& code = L.AddField(panel, "m_loginCountryCode_InputField", "Country code", "44", Type::Integer, X, 400, 190);
    code.character_limit = 4;
    form.m_loginCountryCode_InputField = &code;
    auto& phone = L.AddField(panel, "m_loginPhoneNumber_InputField", "Phone number", "7700 900123", Type::Phone, X + 215,
                             400, FW - 215);
    phone.character_limit = 15;
    form.m_loginPhoneNumber_InputField = &phone;
    auto& pswd = L.AddField(panel, "m_loginPassword_InputField", "Password", "Your password", Type::Password, X, 560, FW);
    form.m_loginPassword_InputField = &pswd;
    pswd.on_submit.add([&form](const std::string&) { form.OnLoginButtonClicked(); });
    Image& eye = L.AddEye(pswd, "ShowPassword", [&form] { form.ShowPassword(); });
    // The eye's picture is the field's reference; its button carries the operation's name.
    Node& picture = At(eye.node(), "m_eyeLoginPanel", 0, 0, 64, 64);
    // The form is given this inner picture, not the one AddEye made. It starts as the hidden
    // state, as the password does.
    form.m_eyeLoginPanel = &picture.add<Image>(CredentialsArt::PasswordHidden());
    // The picture covers the whole button, so clicks have to pass through it.
    form.m_eyeLoginPanel->raycast_target = false;
    // Clears the picture AddEye put on the button's own node; otherwise two eyes would be drawn
    // over each other, and only the inner one is known to the form.
    eye.set_sprite({});

    // The e-mail has a handler of its own, while country code and number share one because
    // together they form a single login key. The new text is not passed on, so the form reads its
    // fields itself.
    email.on_value_changed.add([&form](const std::string&) { form.OnEmailInputFieldValueChanged(); });
    code.on_value_changed.add([&form](const std::string&) { form.OnPhoneInputFieldValueChanged(); });
    phone.on_value_changed.add([&form](const std::string&) { form.OnPhoneInputFieldValueChanged(); });

    // The confirmation mail goes to the account of the key typed, e-mail or phone number.
    L.AddButton(panel, "ResendMailAPIHit", "Resend the confirmation e-mail", Button::Look::Ghost, 190, 872, 480, 56,
                [&api, &form] { api.ResendMailAPIHit(form.EnteredLoginKey()); });
    L.AddButton(panel, "OnForgotPasswordClicked", "Forgot password?", Button::Look::Ghost, X + FW - 300, 656, 300, 56,
                [&form] { form.OnForgotPasswordClicked(); });
    L.AddButton(panel, "OnLoginButtonClicked", "Sign in", Button::Look::Primary, X, 748, FW, 96,
                [&form] { form.OnLoginButtonClicked(); });

    // Comes after the form's fields are set and before login is hidden. The reset area becomes a
    // child of login, so hiding login hides it as well.
    BuildReset(L, login, form, ui);
    login.set_active(false);
}

void BuildTerms(Layout& L, Node& card, RegisterScreenManager& form) {
    const Theme& t = theme();
    constexpr float W = 1100, H = 960;
    // A child of the register card with the same size, so it covers the whole form and disappears
    // with the card.
    Node& screen = At(card, "m_termsAgreementScreen", 0, 0, W, H);
    // Opaque, so that the form underneath does not show through while the terms are read.
    const Color top{t.panel_top.r, t.panel_top.g, t.panel_top.b, 255};
    const Color bottom{t.panel_bottom.r, t.panel_bottom.g, t.panel_bottom.b, 255};
    screen.add<Panel>(top, bottom, t.radius_large).raised = false;
    form.m_termsAgreementScreen = &screen;
    AddText(screen, "Title", "Before you begin", 70, 40, 600, 64, t.font_title, t.text, FontWeight::Bold);

    // The switch names the panel it leads to.
    Button& toggle = L.AddButton(screen, "ToggleTerms", "", Button::Look::Secondary, W - 440, 42, 370, 64,
                                 [&form] { form.ToggleTerms(); });
    toggle.font_size = t.font_body;
    // The switch is made with an empty label and carries this text instead, so that the form can
    // change the wording through its pointer. It starts as "Agreement" because the terms are the
    // panel in view at first.
    form.m_termsAgreementText =
        &AddText(toggle.node(), "m_termsAgreementText", "Agreement", 0, 0, 370, 64, t.font_body, t.text,
                 FontWeight::Medium, HAlign::Center);

    Node& viewNode = At(screen, "TermsScroll", 70, 140, 920, 640);
    auto& view = viewNode.add<ScrollView>(true, false);
    form.m_termsScrollView = &view;
    Node& content = view.content();

    // Terms and agreement both start at the top of the scrolled content, so only one of them may
    // be active; the agreement is hidden below.
    Node& terms = At(content, "m_termsNConditonPanel", 0, 0, 900, 640);
    // This text sits on the panel's own node, not on a child made by AddText, so the raycast flag
    // has to be cleared by hand here.
    auto& termsText = terms.add<Text>(BoldHeadings(CredentialSettings::TermsAndConditionsText()),
                                      text_style(t.font_caption + 2, t.text, FontWeight::Regular, HAlign::Left, VAlign::Top));
    termsText.style.line_spacing = 1.15f;
    termsText.raycast_target = false;
    form.m_termsNConditonPanel = &terms;

    Node& agreement = At(content, "m_agreementPanel", 0, 0, 900, 640);
    form.m_agreementPanel = &agreement;
    // The text gets 480 of the panel's 640, which leaves the strip from 530 to 594 for the two
    // answers. A longer agreement needs both moved down.
    auto& agreementText = AddText(agreement, "AgreementText", BoldHeadings(CredentialSettings::AgreementText()), 0, 0, 900, 480,
                                  t.font_caption + 2, t.text, FontWeight::Regular, HAlign::Left, VAlign::Top);
    agreementText.style.line_spacing = 1.15f;
    auto& yes = At(agreement, "m_yesAgreementToggle", 0, 530, 320, 64).add<Toggle>("Yes, I agree", Toggle::Look::Check);
    auto& no = At(agreement, "m_noAgreementToggle", 380, 530, 320, 64).add<Toggle>("No", Toggle::Look::Check);
    form.m_yesAgreementToggle = &yes;
    form.m_noAgreementToggle = &no;
    // Nothing here ties the two answers together. Each toggle only reports its own new state, so
    // keeping yes and no from both being on is left to the two handlers.
    yes.on_value_changed.add([&form](bool on) { form.OnYesToggleValueChanged(on); });
    no.on_value_changed.add([&form](bool on) { form.OnNoToggleValueChanged(on); });
    agreement.set_active(false);

    // The view ends at 70 + 920 = 990 and the bar stands 20 to the right of it with the same top
    // and height. The view drives it, and the form gets a pointer as well.
    auto& bar = At(screen, "m_termsNConditonScroll", 1010, 140, 16, 640).add<Scrollbar>(true);
    view.set_vertical_scrollbar(&bar);
    form.m_termsNConditonScroll = &bar;

    // Accept and back take the same place, so one must be hidden whenever the other shows; accept
    // is the one left active. Each button has a wrapper node, which is what the form holds and can
    // switch on or off.
    Node& accept = At(screen, "m_termsAcceptButton", 300, 820, 500, 96);
    form.m_termsAcceptButton = &accept;
    L.AddButton(accept, "OnAcceptButtonClicked", "I accept", Button::Look::Primary, 0, 0, 500, 96,
                [&form] { form.OnAcceptButtonClicked(); });
    Node& back = At(screen, "m_termsBackButton", 300, 820, 500, 96);
    form.m_termsBackButton = &back;
    L.AddButton(back, "ShowTermsAgreementScreen", "Back", Button::Look::Secondary, 0, 0, 500, 96,
                [&form] { form.ShowTermsAgreementScreen(false); });
    back.set_active(false);
    screen.set_active(false);
}

void BuildRegister(Layout& L, Node& container, CredentialsUIManager& ui) {
    const Theme& t = theme();
    // Two columns of 450: the left runs from 70 to 520, the right from 580 to 1030, which leaves
    // 60 between them and 70 at either side of the card.
    constexpr float W = 1100, H = 960, LX = 70, RX = 580, CW = 450;
    Node& card = At(container, "m_registerScreen", 0, 0, W, H);
    card.add<Panel>();
    auto& form = card.add<RegisterScreenManager>();
    ui.m_registerScreen = &card;
    ui.m_registerManager = &form;
    form.passwordShown = CredentialsArt::PasswordShown();
    form.passwordHidden = CredentialsArt::PasswordHidden();

    L.AddButton(card, "OnBackFromSignUpClicked", "Back", Button::Look::Ghost, 30, 40, 150, 60,
                [&form] { form.OnBackFromSignUpClicked(); });
    L.Title(card, "Create your account", W, 40);

    form.m_userName_InputField = &L.AddField(card, "m_userName_InputField", "Name", "What shall Wisp call you?",
                                             Type::Standard, LX, 190, CW);
    form.m_userName_InputField->character_limit = 100;
    form.m_email_InputFeild = &L.AddField(card, "m_email_InputFeild", "E-mail", "you@example.com", Type::Email, LX, 330, CW);
    auto& pswd = L.AddField(card, "m_password_InputField", "Password (at least 6 characters)", "Choose a password",
                            Type::Password, LX, 470, CW);
    form.m_password_InputField = &pswd;
    // Both eyes of this form call one method, and the field passed in tells it which password is
    // meant. The returned picture is not stored, so the form has to reach it through the field's
    // node.
    L.AddEye(pswd, "ShowPassword", [&form, &pswd] { form.ShowPassword(&pswd); });
    auto& confirm = L.AddField(card, "m_confirmPasswodr_InpuField", "Confirm password", "Once more",
                               Type::Password, LX, 610, CW);
    form.m_confirmPasswodr_InpuField = &confirm;
    // Enter creates the account from here and from the phone number, the last text inputs of the
    // two columns.
    confirm.on_submit.add([&form](const std::string&) { form.OnRegisterButtonClicked(); });
    L.AddEye(confirm, "ShowPassword", [&form, &confirm] { form.ShowPassword(&confirm); });

    // Repeats the box and caption measures of AddField so that lists and inputs line up in a row.
    // The caption goes to the dropdown itself, the label is the line above it. It captures by
    // reference, so it must not be kept beyond this function.
    auto dropdown = [&](const std::string& name, const std::string& caption, const std::string& label, float x, float y,
                        float w) -> Dropdown& {
        Node& n = At(card, name, x, y, w, 80);
        auto& d = n.add<Dropdown>(caption);
        AddText(n, "Caption", label, 6, -46, w, 40, t.font_caption, t.text_muted, FontWeight::Medium);
        return d;
    };
    form.m_gender_Dropdown = &dropdown("m_gender_Dropdown", "Gender", "Gender (optional)", RX, 190, 250);
    // The gender list takes 250 of the column, then comes a gap of 25, and the age gets the
    // remaining 175, ending at 1030 like the rows below.
    auto& age = L.AddField(card, "m_age_InputField", "Age (optional)", "Age", Type::Integer, RX + 275, 190, CW - 275);
    age.character_limit = 3;
    form.m_age_InputField = &age;
    auto& code = L.AddField(card, "m_countryCode_InputField", "Phone (optional)", "44", Type::Integer, RX, 330, 140);
    code.character_limit = 4;
    form.m_countryCode_InputField = &code;
    // The caption is empty because the one over the country code is 420 wide and runs on above
    // this field; a text here would overlap it.
    auto& phone = L.AddField(card, "m_phoneNumber_InputField", "", "Phone number", Type::Phone, RX + 160, 330, CW - 160);
    phone.character_limit = 15;
    form.m_phoneNumber_InputField = &phone;
    phone.on_submit.add([&form](const std::string&) { form.OnRegisterButtonClicked(); });
    form.m_clinic_DropDown = &dropdown("m_clinic_DropDown", "Select Clinic", "Clinic (optional)", RX, 470, CW);
    form.m_clinician_Dropdown = &dropdown("m_clinician_Dropdown", "Select Clinician", "Clinician (optional)", RX, 610, CW);
    // The handlers drop the new index, so the form has to read the choice from the dropdown it
    // holds.
    form.m_gender_Dropdown->on_value_changed.add([&form](int) { form.OnGenderValueChanged(); });
    form.m_clinic_DropDown->on_value_changed.add([&form](int) { form.onClinicValueChanged(); });
    form.m_clinician_Dropdown->on_value_changed.add([&form](int) { form.onClinicianValueChanged(); });
    // In the fetched data clinicians are listed under their clinic, so there is nothing to choose
    // from until a clinic is picked. It starts locked, and the form has to open it.
    form.m_clinician_Dropdown->set_interactable(false);

    // The sentence goes on in the link button beside it, which starts at 495, so wording, font
    // size and position of the two belong together. As they are separate controls, reading the
    // terms does not tick the box.
    auto& accept = At(card, "m_acceptTerms", LX, 730, 430, 64).add<Toggle>("I have read and accept the", Toggle::Look::Check);
    accept.font_size = t.font_caption + 2;
    accept.on_value_changed.add([&form](bool on) { form.OnAcceptTermsToggleValueChanged(on); });
    form.m_acceptTerms = &accept;
    L.AddButton(card, "OnTermsConditionsToggleClicked", "terms and conditions", Button::Look::Ghost, LX + 425, 734, 350, 60,
                [&form] { form.OpenTermsFromForm(); });
    L.AddButton(card, "OnRegisterButtonClicked", "Create account", Button::Look::Primary, 300, 830, 500, 96,
                [&form] { form.OnRegisterButtonClicked(); });

    // Built after the form's own widgets, so that the opaque terms screen lies on top of them.
    BuildTerms(L, card, form);
    card.set_active(false);
}

}  // namespace

// Puts the whole screen under root, which is expected to be 1920 by 1080. The managers' pointers
// are all filled in during this call, so code that uses them must not run before it returns.
void BuildCredentialScene(Node& root) {
    root.add_child("Sky").add<CredentialSky>();

    // The panel switcher first: it hides the pop-up and the busy indicator before the
    // controller's start may show them for a silent sign-in.
    Node& uiNode = root.add_child("CredentialsUIManager");
    auto& ui = uiNode.add<CredentialsUIManager>();
    Node& apiNode = root.add_child("CredentialsAPIManager");
    // The requesters share one node with their manager and are added before it. No pointer to them
    // is passed here, so the manager depends on finding them beside itself.
    apiNode.add<RegisterRequestAPI>();
    apiNode.add<LoginRequestAPI>();
    apiNode.add<ResetPasswordOTPRequestAPI>();
    apiNode.add<ClinicInfoRequestAPI>();
    apiNode.add<ResendVerificationMailRequestAPI>();
    apiNode.add<VerifyOTPRequestAPI>();
    apiNode.add<UpdatePasswordRequestAPI>();
    apiNode.add<OracleContentAvailabilityRequestAPI>();
    auto& api = apiNode.add<CredentialsAPIManager>();

    BuildWisp(root, ui);

    Node& container = add_ui_node(root, "m_credentialScreen");
    // The panels' area ends at 770 + 1100 = 1870 and 60 + 960 = 1020, inside the screen. The
    // positions in the entry, login and register builders count from its top-left corner.
    RectTransform::of(container)->place({0, 0}, {770, 60}, {1100, 960}, {0, 0});
    ui.m_credentialScreen = &container;
    Layout layout(ui);
    BuildEntry(layout, container, ui, api);
    BuildLogin(layout, container, ui, api);
    BuildRegister(layout, container, ui);
    // With this, all three panels are hidden and only Wisp's greeting is in view, which suits a
    // silent sign-in. Someone has to activate a panel before the user can do anything.
    ui.m_entryScreen->set_active(false);

    // Pop-up and busy indicator come after the panels so that they are drawn over them. The shared
    // builders know nothing of this screen, so the nodes are renamed to match the fields that hold
    // them.
    PopUpHandler& popUp = SharedWidgets::BuildPopUp(root, false);
    popUp.node().set_name("m_popUpManager");
    ui.m_popUpManager = &popUp;
    ActivityIndicator& activity = SharedWidgets::BuildActivityIndicator(root);
    activity.node().set_name("m_activity");
    ui.m_activity = &activity;
}
