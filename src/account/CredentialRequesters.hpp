#pragma once
// The requesters of the credentials screen, one per endpoint. Each sits on the screen's node
// beside CredentialsAPIManager, holds its form keys, and raises its event with the mapped
// record for success and failure alike (the listener tells them apart by `code`).

#include <string>

#include "account/ClinicInfoData.hpp"
#include "account/LoginData.hpp"
#include "account/OracleAvailabilityData.hpp"
#include "account/RegisterData.hpp"
#include "account/ResendVerifyMailData.hpp"
#include "account/ResetPasswordOTPData.hpp"
#include "account/UpdatePasswordData.hpp"
#include "account/VerifyOTPData.hpp"
#include "core/net/Event.hpp"
#include "engine/core/Controller.hpp"

class LoginRequestAPI : public engine::core::Controller {
public:
    std::string kKeyLoginNumber = "login";
    std::string kKeyPassword = "password";
    std::string kKeyDeviceToken = "device_token";
    std::string kKeyType = "type";
    Event<LoginData> onLoginDataResponse;
    void SubmitLoginDetails(const std::string& loginKey, const std::string& pswd);
};

// What the register panel gathers beyond the account itself: the telephone number as
// "+code-number", the chosen clinic's and clinician's ids ("" or "0" for none), the gender
// code ("NA" for none), the age as typed and the agreement's answer ("1", "0", "" for none).
struct RegisterLinks {
    std::string phoneNumber;
    std::string clinicId;
    std::string clinicianId;
    std::string gender;
    std::string age;
    std::string consent;
};

class RegisterRequestAPI : public engine::core::Controller {
public:
    std::string kJsonName = "name";
    std::string kJsonEmail = "email";
    std::string kJsonPassword = "password";
    std::string kJsonConfirmPassword = "c_password";
    std::string kJsonGender = "gender";
    std::string kJsonAge = "age";
    std::string kJsonConsent = "consent";
    // The account's link to its clinic, the number it may sign in with, and the gender, age
    // and agreement answer; each sent only when the user gave it.
    std::string kJsonPhoneNumber = "phone_number";
    std::string kJsonClinicId = "clinic_id";
    std::string kJsonClinicianId = "clinician_id";
    Event<RegisterData> onRegisterDataResponse;
    void SubmitRegisterDetails(const std::string& name, const std::string& email,
                               const std::string& pswd, const std::string& c_pswd,
                               const RegisterLinks& links = {});
};

class ClinicInfoRequestAPI : public engine::core::Controller {
public:
    Event<ClinicInfoData> onFetchClinciInfoDataResponse;
    void SubmitFetchClinicInfoRequest();
};

class ResendVerificationMailRequestAPI : public engine::core::Controller {
public:
    std::string kkeyLoginNumber = "login";
    Event<ResendVerifyMailData> onResendMailDataResponse;
    void SubmitResendMailDetail(const std::string& loginkey);
};

class ResetPasswordOTPRequestAPI : public engine::core::Controller {
public:
    std::string kKeyLoginNumber = "login";
    Event<ResetPasswordOTPData> onResetPasswordResponse;
    void SubmitResetPasswordDetails(const std::string& loginNumber);
};

class VerifyOTPRequestAPI : public engine::core::Controller {
public:
    std::string kKeyOTP = "otp";
    Event<VerifyOTPData> onVerfyOtpResponse;
    void SubmitOTP(const std::string& otp);
};

class UpdatePasswordRequestAPI : public engine::core::Controller {
public:
    std::string kKeyOtp = "otp";
    std::string kKeyResetPasswordToken = "token";
    std::string kKeyNewPassword = "password";
    std::string kKeyNewConfirmPassword = "c_password";
    Event<UpdatePasswordData> onUpdatePasswordResponse;
    void SubmitNewPasswordDetails(const std::string& otp, const std::string& updateToken,
                                  const std::string& newPassword, const std::string& confirmNewPassword);
};

class OracleContentAvailabilityRequestAPI : public engine::core::Controller {
public:
    Event<OracleAvailabilityData> onAvailabilityResponse;
    void SubmitOracleAvailabilityRequest();
};
