// The register panel's clinic and clinician drop-downs against a loopback service: the state a
// fresh clinic list leaves them in, and what goes with a registration after the form has been
// cleared by a refusal that names both the e-mail and the phone number.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "account/CredentialScene.hpp"
#include "account/CredentialsAPIManager.hpp"
#include "account/CredentialsUIManager.hpp"
#include "account/RegisterScreenManager.hpp"
#include "core/GameFixture.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "map/PopUpHandler.hpp"

namespace {

const char* const kClinics =
    R"({"data":{"clinics":[)"
    R"({"name":"Oak Clinic","id":"7","clinicians":[{"name":"Dr. Ash","id":"70"},{"name":"Dr. Birch","id":"71"}]},)"
    R"({"name":"Solo Practice","id":"8","clinicians":[]}]}})";

// The keys of a URL-encoded form body, in order.
std::vector<std::string> FormKeys(const std::string& body) {
    std::vector<std::string> keys;
    std::stringstream in(body);
    for (std::string pair; std::getline(in, pair, '&');) keys.push_back(pair.substr(0, pair.find('=')));
    return keys;
}

class RegisterPanel : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        server.answer("clinics", {{200, kClinics}});
        engine->scenes().add(SceneName::CredentialScene, [](engine::core::Node& root) { BuildCredentialScene(root); });
        engine->load_scene(SceneName::CredentialScene);
        Frames(3);
        ui = CredentialsUIManager::Instance();
        ASSERT_NE(ui, nullptr);
        form = ui->m_registerManager;
        ASSERT_NE(form, nullptr);
    }
    // The entry panel's sign-up control: the clinic list arrives and opens the panel.
    void SignUp() {
        CredentialsAPIManager::Instance()->FetchClinicInfoAPIHit();
        Frames(3);
        ASSERT_TRUE(ui->m_registerScreen->active_self());
    }
    void FillAccount() {
        form->m_userName_InputField->set_text("Robin");
        form->m_email_InputFeild->set_text("robin@example.org");
        form->m_password_InputField->set_text("Pass-word1");
        form->m_confirmPasswodr_InpuField->set_text("Pass-word1");
        form->m_acceptTerms->set_is_on(true);
    }
    void Ok() {
        ui->m_popUpManager->OnOkPopUpClicked();
        Frames(2);
    }
    std::vector<testing_support::Received> Registrations() const {
        std::vector<testing_support::Received> out;
        for (const auto& r : server.received())
            if (r.path == "/api/register") out.push_back(r);
        return out;
    }

    CredentialsUIManager* ui = nullptr;
    RegisterScreenManager* form = nullptr;
};

// However the drop-downs stood before, a fresh list leaves both on their placeholders, the
// clinician locked and no ids chosen.
TEST_F(RegisterPanel, AFreshClinicListLeavesBothDropDownsOnTheirPlaceholders) {
    SignUp();
    struct Row {
        const char* before;
        int clinic, clinician;  // the choice made first; -1: none
        bool emptyList;
    } rows[] = {
        {"untouched", -1, -1, false},
        {"a clinic and its clinician", 1, 2, false},
        {"a clinic without clinicians", 2, -1, false},
        {"an empty list after a choice", 1, 1, true},
    };
    ClinicInfoData empty;
    empty.code = 200;
    empty.data = ClinicInfo{};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        if (r.clinic >= 0) form->m_clinic_DropDown->set_value(r.clinic);
        if (r.clinician >= 0) form->m_clinician_Dropdown->set_value(r.clinician);
        if (r.emptyList) {
            form->DropDownContentFill(empty);
        } else {
            CredentialsAPIManager::Instance()->FetchClinicInfoAPIHit();
            Frames(3);
        }
        EXPECT_EQ(form->m_clinic_DropDown->value(), 0);
        EXPECT_EQ(form->m_clinician_Dropdown->value(), 0);
        EXPECT_EQ(form->m_clinician_Dropdown->shown_text(), "Select Clinician");
        EXPECT_FALSE(form->m_clinician_Dropdown->interactable());
        EXPECT_EQ(form->clinic_RefID, "0");
        EXPECT_EQ(form->clinician_RefID, "0");
        form->FetchAndValidateRegisterEntries();
        EXPECT_EQ(form->m_clinicId, "0");
        EXPECT_EQ(form->m_clinicianId, "0");
        if (ui->m_popUpManager->IsShown()) Ok();
    }
}

// The refusal empties the whole form, the drop-downs too: the clinic chosen before is not
// shown any more, so the next registration carries none.
TEST_F(RegisterPanel, AFormClearedByARefusalOfBothFieldsSendsNoHiddenClinic) {
    server.answer("register",
                  {{422, R"({"data":{"error":{"email":"The email has already been taken.",)"
                         R"("phone_number":"The phone number has already been taken."}}})"},
                   {200, R"({"data":{"success":"Registration successful!"}})"}});
    SignUp();
    FillAccount();
    form->m_countryCode_InputField->set_text("44");
    form->m_phoneNumber_InputField->set_text("7700900555");
    form->m_clinic_DropDown->set_value(1);
    form->m_clinician_Dropdown->set_value(2);
    ASSERT_EQ(form->clinic_RefID, "7");
    ASSERT_EQ(form->clinician_RefID, "71");
    form->OnRegisterButtonClicked();
    Frames(3);
    ASSERT_TRUE(ui->m_popUpManager->IsShown());
    EXPECT_EQ(ui->m_popUpManager->messageLabel->text(),
              "The email has already been taken.\nThe phone number has already been taken.");
    Ok();
    EXPECT_TRUE(form->m_clinic_DropDown->options().empty());
    EXPECT_TRUE(form->m_clinician_Dropdown->options().empty());
    EXPECT_EQ(form->clinic_RefID, "0");
    EXPECT_EQ(form->clinician_RefID, "0");

    FillAccount();
    form->OnRegisterButtonClicked();
    Frames(3);
    const auto sent = Registrations();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(FormKeys(sent[0].body), (std::vector<std::string>{"name", "email", "password", "c_password",
                                                                 "phone_number", "clinic_id", "clinician_id"}));
    EXPECT_EQ(FormKeys(sent[1].body), (std::vector<std::string>{"name", "email", "password", "c_password"}));
}

}  // namespace
