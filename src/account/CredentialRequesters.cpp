/*
 * Turns the values typed on the credentials screen into HTTP requests. Each submit method fills
 * its fields under its own object's key strings, wraps them with a verb, an endpoint and an
 * authorization string through MakeRequest, and gives SendForRecord the event that will carry the
 * answer. The methods return nothing, so a caller has to listen on that event to learn the
 * outcome.
 */
#include "account/CredentialRequesters.hpp"

#include "core/net/RecordRequester.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/AppUtility.hpp"

void LoginRequestAPI::SubmitLoginDetails(const std::string& loginKey, const std::string& pswd) {
    FieldMap fields{{kKeyLoginNumber, loginKey},
                    {kKeyPassword, pswd},
                    {kKeyDeviceToken, AppUtility::DeviceToken()},
                    {kKeyType, "2"}};
    // The answer carries the token: its body never goes to the console.
    SendForRecord(this, &LoginRequestAPI::onLoginDataResponse,
                  MakeRequest(APIType::POST, "login", std::move(fields), "Bearer "), false);
}

void RegisterRequestAPI::SubmitRegisterDetails(const std::string& name, const std::string& email,
                                               const std::string& pswd, const std::string& c_pswd,
                                               const RegisterLinks& links) {
    // These four go out as given, empty or not. The two passwords are not compared here, so a
    // mismatch would travel in the request.
    FieldMap fields{{kJsonName, name}, {kJsonEmail, email}, {kJsonPassword, pswd}, {kJsonConfirmPassword, c_pswd}};
    // An unset id may arrive as "" or as "0", and both count as absent. With clinicId "0" and
    // clinicianId "12", only clinician_id=12 is added, since each link is tested by itself.
    auto given = [](const std::string& v) { return !v.empty() && v != "0"; };
    if (given(links.phoneNumber)) fields.emplace_back(kJsonPhoneNumber, links.phoneNumber);
    if (given(links.clinicId)) fields.emplace_back(kJsonClinicId, links.clinicId);
    if (given(links.clinicianId)) fields.emplace_back(kJsonClinicianId, links.clinicianId);
    // Gender marks "no answer" with "NA" instead of "0", so given() does not fit it.
    if (!links.gender.empty() && links.gender != "NA") fields.emplace_back(kJsonGender, links.gender);
    if (!links.age.empty()) fields.emplace_back(kJsonAge, links.age);
    // Only an empty string is left out: "0" is a real answer here, a refusal, and must be sent.
    // Using given() would lose it.
    if (!links.consent.empty()) fields.emplace_back(kJsonConsent, links.consent);
    SendForRecord(this, &RegisterRequestAPI::onRegisterDataResponse,
                  MakeRequest(APIType::POST, "register", std::move(fields), ""));
}

void ClinicInfoRequestAPI::SubmitFetchClinicInfoRequest() {
    SendForRecord(this, &ClinicInfoRequestAPI::onFetchClinciInfoDataResponse,
                  MakeRequest(APIType::GET, "clinics", std::nullopt, ""));
}

void ResendVerificationMailRequestAPI::SubmitResendMailDetail(const std::string& loginkey) {
    SendForRecord(this, &ResendVerificationMailRequestAPI::onResendMailDataResponse,
                  MakeRequest(APIType::POST, "resend-verfication-email", FieldMap{{kkeyLoginNumber, loginkey}}, ""));
}

void ResetPasswordOTPRequestAPI::SubmitResetPasswordDetails(const std::string& loginNumber) {
    SendForRecord(this, &ResetPasswordOTPRequestAPI::onResetPasswordResponse,
                  MakeRequest(APIType::POST, "password/reset", FieldMap{{kKeyLoginNumber, loginNumber}}, ""));
}

void VerifyOTPRequestAPI::SubmitOTP(const std::string& otp) {
    // The answer holds the reset token: its body stays out of the console.
    SendForRecord(this, &VerifyOTPRequestAPI::onVerfyOtpResponse,
                  MakeRequest(APIType::POST, "password/verify", FieldMap{{kKeyOTP, otp}}, ""), false);
}

void UpdatePasswordRequestAPI::SubmitNewPasswordDetails(const std::string& otp, const std::string& updateToken,
                                                        const std::string& newPassword,
                                                        const std::string& confirmNewPassword) {
    // The code is sent a second time beside the reset token, so the caller has to keep both until
    // the new password is typed.
    FieldMap fields{{kKeyOtp, otp},
                    {kKeyResetPasswordToken, updateToken},
                    {kKeyNewPassword, newPassword},
                    {kKeyNewConfirmPassword, confirmNewPassword}};
    SendForRecord(this, &UpdatePasswordRequestAPI::onUpdatePasswordResponse,
                  MakeRequest(APIType::POST, "password/create", std::move(fields), ""));
}

void OracleContentAvailabilityRequestAPI::SubmitOracleAvailabilityRequest() {
    // The token is read at the moment of this call; one that is stored later does not reach this
    // request.
    SendForRecord(this, &OracleContentAvailabilityRequestAPI::onAvailabilityResponse,
                  MakeRequest(APIType::GET, "getavailability", std::nullopt, BearerToken()));
}
