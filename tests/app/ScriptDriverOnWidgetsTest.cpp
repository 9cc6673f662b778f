// The automation driver working real widgets: tap, type, toggle, select, slide, expect, dump.

#include "engine/ui/UiFixture.hpp"
#include "app/ScriptDriver.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

using namespace ui_test;

TEST_F(UiTest, TheDriverWorksEveryKindOfWidget) {
    auto& email = box(root(), "m_email", {0, 0}, {400, 80}).add<InputField>("E-mail", InputField::ContentType::Email);
    auto& phone = box(root(), "m_phone", {0, 100}, {400, 80}).add<InputField>("Phone", InputField::ContentType::Phone);
    // Any text in the e-mail field locks the phone field. The script's "expect disabled m_phone"
    // therefore holds only if typing through the driver raises on_value_changed as well as storing
    // the text.
    email.on_value_changed.add([&](const std::string& t) { phone.set_interactable(t.empty()); });
    auto& label = box(root(), "m_label", {0, 200}, {400, 80}).add<Text>();
    box(root(), "OnGoClicked", {0, 300}, {300, 90}).add<Button>("Go").on_click.add([&] { label.set_text("went"); });
    auto& terms = box(root(), "m_acceptTerms", {0, 400}, {300, 60}).add<Toggle>("Accept", Toggle::Look::Check);
    auto& gender = box(root(), "m_gender_Dropdown", {0, 500}, {400, 80}).add<Dropdown>("Gender");
    gender.add_options({"Gender", "Non-Binary", "Male", "Female"});
    auto& volume = box(root(), "m_volume", {0, 600}, {400, 40}).add<Slider>(0, 1, 0.5f);

    app::ScriptDriver driver(*engine, {});
    // The steps build on one another: an expectation reads what an earlier step left in the
    // widgets. Dropdown choices count from zero with the caption as 0, so "select 2" lands on
    // Male.
    const auto status = driver.Run(
        "type m_email ann@x.org\n"
        "expect text m_email ann@x.org\n"
        "expect disabled m_phone\n"
        "tap OnGoClicked\n"
        "expect text m_label went\n"
        "toggle m_acceptTerms on\n"
        "select m_gender_Dropdown 2\n"
        "expect text m_gender_Dropdown Male\n"
        "slide m_volume 0.25\n");
    EXPECT_EQ(status, app::ScriptDriver::Passed) << driver.message();
    EXPECT_TRUE(terms.is_on());
    EXPECT_EQ(gender.value(), 2);
    EXPECT_FLOAT_EQ(volume.value(), 0.25f);
    // The e-mail text is still there from the first run, so the phone field is still locked and
    // typing into it must fail.
    EXPECT_EQ(driver.Run("type m_phone 123\n"), app::ScriptDriver::Failed);

    const std::string dump = driver.Dump();
    EXPECT_NE(dump.find("\"isOn\": true"), std::string::npos);
    // Male is the selected choice, so finding Non-Binary shows that the dump lists the options and
    // not just the current one.
    EXPECT_NE(dump.find("\"Non-Binary\""), std::string::npos);
    EXPECT_NE(dump.find("\"kind\": \"dropdown\""), std::string::npos);
}
