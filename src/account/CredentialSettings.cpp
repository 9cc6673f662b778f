/*
 * Turns two build-time macros into strings and puts the mail scheme before the address.
 */
#include "account/CredentialSettings.hpp"

std::string CredentialSettings::TermsOfServiceUrl() { return WISP_TERMS_OF_SERVICE_URL; }

std::string CredentialSettings::SupportMailAddress() { return WISP_SUPPORT_MAIL_ADDRESS; }

std::string CredentialSettings::SupportMailLink() { return "mailto:" + SupportMailAddress(); }
