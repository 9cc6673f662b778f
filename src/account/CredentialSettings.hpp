#pragma once
// The settings of the credentials screen, fixed when the game is built: the address of the
// terms-of-service page (by default the page shipped with the game) and the support mail
// address. Anyone may read them.

#include <string>

class CredentialSettings {
public:
    static std::string TermsOfServiceUrl();
    static std::string SupportMailAddress();
    // "mailto:" and the support address.
    static std::string SupportMailLink();

    // The texts of the register panel's terms screen, the same as the shipped page's.
    static const char* TermsAndConditionsText();
    static const char* AgreementText();
};
