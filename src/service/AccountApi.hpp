#pragma once
// Accounts and sessions: register, login, logout, clinics, the verification mail and the
// three steps of a password reset by a mailed six-digit code. Built once by Service; its
// handlers run on the server's worker threads.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "service/Call.hpp"
#include "service/ServiceContext.hpp"

namespace wisp::service {

class AccountApi {
  public:
    explicit AccountApi(ServiceContext& context);
    const std::vector<Route>& routes() const { return routes_; }

    // The `userDetails` record of a user, as the sign-in and profile answers carry it.
    static Json userDetails(Database::Transaction& tx, std::int64_t userId);

  private:
    Reply registerUser(Call& call);
    Reply login(Call& call);
    Reply logout(Call& call);
    Reply clinics(Call& call);
    Reply resendVerification(Call& call);
    Reply verifyEmail(Call& call);
    Reply resetPassword(Call& call);
    Reply verifyCode(Call& call);
    Reply createPassword(Call& call);

    // Finds a user by e-mail address or by "+code-number"; 0 when there is none.
    static std::int64_t findUser(Database::Transaction& tx, const std::string& login);
    void mailVerification(Database::Transaction& tx,
                          std::int64_t userId, const std::string& email);

    // Verified against for unknown users, so timing tells nothing; made at the first sign-in
    // rather than at start, where hashing would hold up the app's first frame.
    const std::string& dummyHash();

    ServiceContext& ctx_;
    std::once_flag dummyOnce_;
    std::string dummyHash_;
    std::vector<Route> routes_;
};

}  // namespace wisp::service
