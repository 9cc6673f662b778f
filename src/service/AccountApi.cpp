/*
 * Answers the account requests: registration, sign-in and sign-out, the clinic list, e-mail
 * confirmation and the three-step password reset. The constructor binds each route to a handler.
 * Handlers marked Locking::Manual open their own transactions, so the slow password hashing runs
 * between them with none open; those that touch the database otherwise work in call.db(). Session,
 * confirmation and reset secrets are stored as digests, and the plain value leaves in a mail or a
 * reply. A reset passes through resetPassword, verifyCode and createPassword in that order, joined
 * by one password_resets row.
 */
#include "service/AccountApi.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

#include "service/IsoTime.hpp"

namespace wisp::service {

namespace {

// login gives this same text for an unknown account and for a wrong password, so the answer
// doesn't tell which it was.
const char* const kWrongCredentials = "Entered username and password is incorrect.";
const char* const kUnknownAccount = "We could not find an account with that e-mail address.";
const char* const kBadCode = "The code is not valid or has expired. Please ask for a new code.";

std::string trim(const std::string& s) {
    // If the first search finds nothing, the text is all blanks and the second result goes unused.
    // For "  a b " the ends are 2 and 4, giving the three characters "a b".
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool hasControl(const std::string& s) {
    // Bytes above 0x7f pass, so names in UTF-8 are accepted. The unsigned type matters: as signed
    // chars those bytes would be negative and count as below 0x20.
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool validEmail(const std::string& e) {
    static const std::regex pattern(
        R"([A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)");
    return e.size() <= 254 && std::regex_match(e, pattern);
}

bool validPhone(const std::string& p) {
    // "+44-12345" passes, while "+4412345" fails for want of the hyphen. The leading plus is also
    // what findUser goes by to tell a phone number from an e-mail address.
    static const std::regex pattern(R"(\+[0-9]{1,4}-[0-9]{4,15})");
    return std::regex_match(p, pattern);
}

// Problems with a new password, in the order the user should fix them; empty when fine.
std::string passwordProblem(const std::string& password, const std::string& confirmation) {
    if (password.empty()) return "Please enter password.";
    if (confirmation.empty()) return "Please enter confirm password.";
    if (password != confirmation)
        return "Passwords don't match each other. Please enter same passwords.";
    if (password.size() < 6) return "The password must be at least 6 characters.";
    // Counted in bytes. login refuses more than the same 1024, so a longer password could be set
    // but not used to sign in.
    if (password.size() > 1024) return "The password is too long.";
    return {};
}

// A small page for links opened in a browser. The texts are fixed, never the caller's.
Reply page(int status, const std::string& title, const std::string& line) {
    Reply r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    // Both texts go into the markup unescaped, which is why callers have to pass fixed strings.
    r.rawBody =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Wisp</title><style>"
        "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
        "background:linear-gradient(#cfe3f3,#f3e7f6);font-family:Quicksand,Comfortaa,sans-serif;"
        "color:#3d4a66}"
        "main{background:#fffdf8;border-radius:24px;padding:40px 48px;max-width:28em;"
        "text-align:center;box-shadow:0 8px 30px rgba(61,74,102,.15)}"
        "h1{font-size:1.1em;letter-spacing:.3em;color:#7a8fc0;margin:0 0 16px}"
        "p.t{font-size:1.4em;margin:0 0 12px}p{margin:0;line-height:1.5}"
        "</style></head><body><main><h1>WISP</h1><p class=\"t\">" +
        title + "</p><p>" + line + "</p></main></body></html>\n";
    return r;
}

Reply missing(const std::string& field) {
    return Reply::error(422, "The " + field + " field is required.");
}

}  // namespace

// The hash of a random token, for login to check against when the account is unknown. It is made
// on first use, and call_once lets simultaneous first callers share the one result.
const std::string& AccountApi::dummyHash() {
    std::call_once(dummyOnce_, [this] { dummyHash_ = ctx_.secrets.hashPassword(Secrets::newToken()); });
    return dummyHash_;
}

AccountApi::AccountApi(ServiceContext& context) : ctx_(context) {
    // Turns a member function into a callable that holds this, so the routes must not outlive the
    // object.
    auto bind = [this](Reply (AccountApi::*m)(Call&)) {
        return [this, m](Call& c) { return (this->*m)(c); };
    };
    // Paths are patterns: the group in the email/verify route is what verifyEmail reads as
    // matches[1]. A handler that opens its own transactions needs Locking::Manual here.
    routes_ = {
        {"POST", "register", Access::Public, Input::Form, bind(&AccountApi::registerUser),
         Locking::Manual},
        {"POST", "login", Access::Public, Input::Form, bind(&AccountApi::login), Locking::Manual},
        {"GET", "logout", Access::Bearer, Input::None, bind(&AccountApi::logout)},
        {"GET", "clinics", Access::Public, Input::None, bind(&AccountApi::clinics)},
        {"POST", "resend-verfication-email", Access::Public, Input::Form,
         bind(&AccountApi::resendVerification)},
        {"GET", "email/verify/([0-9a-f]{64})", Access::Public, Input::None,
         bind(&AccountApi::verifyEmail)},
        {"POST", "password/reset", Access::Public, Input::Form, bind(&AccountApi::resetPassword)},
        {"POST", "password/verify", Access::Public, Input::Form, bind(&AccountApi::verifyCode)},
        {"POST", "password/create", Access::Public, Input::Form, bind(&AccountApi::createPassword),
         Locking::Manual},
    };
}

// Reads through the caller's transaction, so login sees the device it has just stored. The numbers
// below follow the order of the SELECT list; a column added in the middle shifts all those after
// it. An unset age is reported as 0, an unset phone, gender or confirmation time as null.
Json AccountApi::userDetails(Database::Transaction& tx, std::int64_t userId) {
    auto s = tx.query(
        "SELECT id, name, email, phone_number, gender, age, email_verified_at, created_at, "
        "updated_at, clinic_id, clinician_id, consent, device_token, device_type FROM users "
        "WHERE id = ?",
        userId);
    // No such user gives an empty object, not an error.
    if (!s.step()) return Json::object();
    return Json{{"id", s.integer(0)},
                {"name", s.text(1)},
                {"email", s.text(2)},
                {"phone_number", s.isNull(3) ? Json() : Json(s.text(3))},
                {"gender", s.isNull(4) ? Json() : Json(s.text(4))},
                {"age", s.isNull(5) ? 0 : s.integer(5)},
                {"email_verified_at", s.isNull(6) ? Json() : Json(s.text(6))},
                {"created_at", s.text(7)},
                {"updated_at", s.text(8)},
                {"clinic_id", s.integer(9)},
                {"clinician_id", s.integer(10)},
                {"consent", s.integer(11)},
                {"device_token", s.text(12)},
                {"device_type", s.integer(13)}};
}

// Returns 0 when there is no match, which callers read as unknown. The login must come trimmed and
// in lower case, because registration stores addresses that way.
std::int64_t AccountApi::findUser(Database::Transaction& tx, const std::string& login) {
    auto s = login.rfind('+', 0) == 0
                 ? tx.query("SELECT id FROM users WHERE phone_number = ?", login)
                 : tx.query("SELECT id FROM users WHERE email = ?", login);
    return s.step() ? s.integer(0) : 0;
}

void AccountApi::mailVerification(Database::Transaction& tx, std::int64_t userId, const std::string& email) {
    const std::string token = Secrets::newToken();
    // Removing the earlier rows means that a new mail ends the links sent before it.
    tx.exec("DELETE FROM email_verifications WHERE user_id = ?", userId);
    // The table gets the digest, so the link can't be rebuilt from it and a lost mail needs a new
    // token. The lifetime of 7 * 24 * 3600 = 604800 seconds has to agree with the seven days named
    // in the mail.
    tx.exec("INSERT INTO email_verifications(token_hash, user_id, expires_at) VALUES (?, ?, ?)",
            Secrets::digest(token), userId, IsoTime::nowSeconds() + 7 * 24 * 3600);
    ctx_.outbox.send(email, "Welcome to Wisp - please confirm your e-mail address",
                     "Hello,\n\nWisp is glad you are here. Please confirm your e-mail address "
                     "by opening this link:\n\n" +
                         ctx_.publicUrl() + "email/verify/" + token +
                         "\n\nThe link is valid for seven days. If you did not create a Wisp "
                         "account, you can ignore this mail.\n\nTake care,\nWisp\n");
}

// Gathers all input errors before answering, so the user can fix them together. Whether the
// address is free is checked twice: early, to spare a pointless hash, and again under a lock,
// where the answer holds until the insert.
Reply AccountApi::registerUser(Call& call) {
    const std::string name = trim(call.field("name"));
    const std::string email = lower(trim(call.field("email")));
    // Not trimmed, unlike the other fields: blanks are part of a password, and login doesn't trim
    // it either.
    const std::string password = call.field("password");
    const std::string confirmation = call.field("c_password");
    const std::string phone = trim(call.field("phone_number"));

    Json errors = Json::object();
    if (name.empty() || name.size() > 100 || hasControl(name))
        errors["name"] = name.empty() ? "Please enter your name." : "The name is not valid.";
    if (email.empty())
        errors["email"] = "Please enter email.";
    else if (!validEmail(email))
        errors["email"] = "Please enter a valid email.";
    if (!phone.empty() && !validPhone(phone))
        errors["phone_number"] = "Please enter a valid phone number.";
    if (std::string p = passwordProblem(password, confirmation); !p.empty()) errors["password"] = p;
    // An empty field gives 0, a bad one nullopt. The limit of six characters keeps stoi within
    // range: "12" gives 12, while "1234567" and "-1" are refused, the latter because a minus is
    // not a digit.
    auto optionalNumber = [&](const char* key, int low, int high) -> std::optional<int> {
        std::string v = trim(call.field(key));
        if (v.empty()) return 0;
        if (v.size() > 6 || !std::all_of(v.begin(), v.end(), ::isdigit)) return std::nullopt;
        int n = std::stoi(v);
        if (n < low || n > high) return std::nullopt;
        return n;
    };
    auto clinic = optionalNumber("clinic_id", 0, 999999);
    auto clinician = optionalNumber("clinician_id", 0, 999999);
    if (!clinic || !clinician) errors["clinic"] = "The clinic or clinician is not valid.";
    // What the user told about themselves at registration is kept, when given: the gender as
    // the profile stores it, the age (2 to 127, or -1 for "rather not say"), the agreement answer.
    static const char* const kGenders[] = {"F", "M", "O", "Prefer to not say"};
    const std::string gender = trim(call.field("gender"));
    if (!gender.empty() && std::find(std::begin(kGenders), std::end(kGenders), gender) == std::end(kGenders))
        errors["gender"] = "Please specify your gender.";
    // Stays unset when no age is given, and is then stored as null rather than as a number.
    std::optional<int> age;
    if (const std::string a = trim(call.field("age")); !a.empty()) {
        // One leading minus is set aside for the digit check. "-1" passes as -1 and "-5" is parsed
        // but fails the range, while "-" and "1.5" are not parsed at all and are refused for that.
        const std::string digits = a[0] == '-' ? a.substr(1) : a;
        if (!digits.empty() && digits.size() <= 3 && std::all_of(digits.begin(), digits.end(), ::isdigit))
            age = std::stoi(a);
        if (!age || (*age != -1 && (*age < 2 || *age > 127))) errors["age"] = "Please enter a valid age.";
    }
    const std::string consentText = trim(call.field("consent"));
    if (!consentText.empty() && consentText != "0" && consentText != "1")
        errors["consent"] = "The agreement answer is not valid.";
    // An answer left out is stored as 0, the same as a refusal.
    const int consent = consentText == "1" ? 1 : 0;

    // Adds to errors instead of returning a result, so the caller tests errors after each call.
    auto taken = [&](Database::Transaction& tx) {
        {
            auto s = tx.query("SELECT 1 FROM users WHERE email = ?", email);
            if (s.step()) errors["email"] = "The email has already been taken.";
        }
        if (!phone.empty()) {
            auto s = tx.query("SELECT 1 FROM users WHERE phone_number = ?", phone);
            if (s.step()) errors["phone_number"] = "The phone number has already been taken.";
        }
    };
    auto refuse = [&] {
        // Needs at least one entry, since an empty object has no first value to read. That entry
        // becomes the headline message, and the whole object goes along with it.
        std::string first = errors.begin().value().get<std::string>();
        return Reply::errorObject(422, first, errors);
    };
    if (!errors.empty()) return refuse();
    {
        // This look takes no lock, so it can't settle the matter. The transaction just reads and
        // ends with the block, before the hashing starts.
        auto tx = ctx_.db.begin();
        taken(tx);
    }
    if (!errors.empty()) return refuse();

    const std::string hash = ctx_.secrets.hashPassword(password);
    // An empty hash means that no hash could be made; storing it would leave an account without a
    // usable password.
    if (hash.empty()) return Reply::error(503, "The service is busy. Please try again later.");

    auto tx = ctx_.db.begin();
    // Registrations of one address (on any instance) take turns from here on.
    tx.lock("register:" + email);
    // Taken after the e-mail lock in every registration. Two requests with the same address and
    // phone therefore queue up in one order and can't each hold what the other waits for.
    if (!phone.empty()) tx.lock("register:" + phone);
    taken(tx);  // someone may have registered the same address meanwhile
    if (!errors.empty()) return refuse();
    const std::string now = IsoTime::nowUtc();
    // A missing phone, gender or age goes in as null, which userDetails tells apart from a value.
    // RETURNING hands back the new id for the rows that follow.
    auto inserted = tx.query(
        "INSERT INTO users(name, email, phone_number, password_hash, clinic_id, clinician_id, "
        "gender, age, consent, files_key, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        name, email, phone.empty() ? std::optional<std::string>() : phone, hash, *clinic,
        *clinician, gender.empty() ? std::optional<std::string>() : gender,
        age ? std::optional<std::int64_t>(*age) : std::optional<std::int64_t>(), consent,
        Secrets::newToken(), now, now);
    if (!inserted.step()) throw DatabaseError("the new user has no id");
    const std::int64_t id = inserted.integer(0);
    // Written in the same transaction as the user, so no account is left without its modules. A
    // module that names no initial status starts as "Locked".
    for (const auto& m : ctx_.content.modules())
        tx.exec("INSERT INTO user_modules(user_id, module, status) VALUES (?, ?, ?)", id,
                m["name"].get<std::string>(), m.value("initial_status", std::string("Locked")));
    mailVerification(tx, id, email);
    tx.commit();
    return Reply::ok({{"success",
                       "Registration successful! We have sent you an e-mail to confirm your "
                       "address."}},
                     "Registered");
}

Reply AccountApi::login(Call& call) {
    const std::string login = lower(trim(call.field("login")));
    const std::string password = call.field("password");
    if (login.empty()) return missing("login");
    if (password.empty()) return missing("password");
    // Too long to belong to an account, so it gets the usual refusal before any query or hashing.
    // 254 is the limit that validEmail sets.
    if (login.size() > 254 || password.size() > 1024) return Reply::error(401, kWrongCredentials);

    // Built from the text typed in, not from an account id, so tries at unknown accounts are
    // counted as well.
    const std::string throttleKey = "login:" + login;
    std::int64_t id = 0;
    std::string hash;
    {
        auto tx = ctx_.db.begin();
        if (std::int64_t wait = ctx_.loginThrottle.blockedFor(tx, throttleKey); wait > 0) {
            // Adding 59 rounds up to whole minutes: 61 seconds give 120 / 60 = 2, and a single
            // second gives 1. The reply's retryAfter keeps the exact seconds.
            Reply r = Reply::error(429, "Too many failed sign-in attempts. Please try again in " +
                                            std::to_string((wait + 59) / 60) + " minutes.");
            r.retryAfter = static_cast<int>(wait);
            return r;
        }
        id = findUser(tx, login);
        if (id) {
            auto s = tx.query("SELECT password_hash FROM users WHERE id = ?", id);
            if (s.step()) hash = s.text(0);
        }
    }
    // The password check comes before the test of id on purpose. An unknown account is checked
    // against the dummy hash and so costs a check too; with id first, the && would skip that work
    // and the quicker answer would show that the account doesn't exist.
    const bool ok = ctx_.secrets.verifyPassword(password, id ? hash : dummyHash()) && id;
    if (!ok) {
        auto tx = ctx_.db.begin();
        ctx_.loginThrottle.fail(tx, throttleKey);
        // The failure has to be committed although the request is refused, or the throttle would
        // have nothing to count.
        tx.commit();
        return Reply::error(401, kWrongCredentials);
    }

    const std::string token = Secrets::newToken();
    auto tx = ctx_.db.begin();
    // A successful sign-in wipes the failures counted for this login.
    ctx_.loginThrottle.clear(tx, throttleKey);
    const std::int64_t now = IsoTime::nowSeconds();
    // The client gets the token itself in the reply, and the row holds its digest. Each sign-in
    // adds a session and leaves the user's others in place.
    tx.exec("INSERT INTO sessions(token_hash, user_id, created_at, last_used_at) VALUES (?, ?, ?, ?)",
            Secrets::digest(token), id, now, now);
    // A field left out keeps the stored device, while an empty one overwrites it.
    if (call.has("device_token")) {
        const std::string device = call.field("device_token").substr(0, 512);
        const std::string type = call.field("type");
        // One digit is taken as it is, so "2" gives 2; "12", "x" and an empty text give 0.
        const int deviceType = type.size() == 1 && std::isdigit(type[0]) ? type[0] - '0' : 0;
        tx.exec("UPDATE users SET device_token = ?, device_type = ? WHERE id = ?", device,
                deviceType, id);
    }
    Json words = Json::array();
    for (const auto& w : ctx_.content.words())
        if (w.value("isActive", true)) words.push_back(w);
    Json feeling = Json::array();
    {
        auto s = tx.query("SELECT feeling_words FROM users WHERE id = ?", id);
        // With exceptions turned off, malformed text gives a discarded value. That is not an
        // array, so the next line turns it into an empty list and the sign-in still succeeds.
        if (s.step()) feeling = Json::parse(s.text(0), nullptr, false);
        if (!feeling.is_array()) feeling = Json::array();
    }
    Json data{{"token", token},
              {"userDetails", userDetails(tx, id)},
              {"words", std::move(words)},
              {"feeling_words", std::move(feeling)}};
    tx.commit();
    return Reply::ok(std::move(data), "Signed in");
}

Reply AccountApi::logout(Call& call) {
    const std::string header = call.req.header("Authorization");
    // Dropping seven characters removes "Bearer " from the header. substr throws on anything
    // shorter, so this handler depends on its route being Access::Bearer. One session ends here;
    // the user's other devices stay signed in.
    call.db().exec("DELETE FROM sessions WHERE token_hash = ?",
                   Secrets::digest(std::string_view(header).substr(7)));
    return Reply::ok({{"success", "You have been signed out. See you soon!"}}, "Signed out");
}

Reply AccountApi::clinics(Call&) {
    Json list = Json::array();
    for (const auto& c : ctx_.content.clinics()) {
        Json clinicians = Json::array();
        // The ids go out as text here, whereas userDetails sends clinic_id and clinician_id as
        // numbers.
        for (const auto& d : c["clinicians"])
            clinicians.push_back({{"name", d["name"]}, {"id", std::to_string(d["id"].get<int>())}});
        list.push_back({{"name", c["name"]},
                        {"id", std::to_string(c["id"].get<int>())},
                        {"clinicians", std::move(clinicians)}});
    }
    return Reply::ok({{"clinics", std::move(list)}});
}

Reply AccountApi::resendVerification(Call& call) {
    const std::string login = lower(trim(call.field("login")));
    if (login.empty()) return missing("login");
    const std::int64_t id = findUser(call.db(), login);
    if (!id) return Reply::error(404, kUnknownAccount);
    auto s = call.db().query("SELECT email, email_verified_at FROM users WHERE id = ?", id);
    // The result needs no check: findUser has just found this row in the same transaction.
    s.step();
    if (!s.isNull(1)) return Reply::ok({{"success", "Your e-mail address is already confirmed."}});
    // Ends any link sent before, as mailVerification replaces the user's row.
    mailVerification(call.db(), id, s.text(0));
    return Reply::ok({{"success", "We have sent you a new confirmation e-mail."}});
}

Reply AccountApi::verifyEmail(Call& call) {
    // The link stays valid until it expires, so opening it again says it was done already.
    auto s = call.db().query(
        "SELECT v.user_id, u.email_verified_at FROM email_verifications v JOIN users u ON "
        "u.id = v.user_id WHERE v.token_hash = ? AND v.expires_at > ?",
        Secrets::digest(call.req.matches[1]), IsoTime::nowSeconds());
    // Unknown, expired and replaced links all end up here and get the same page.
    if (!s.step())
        return page(404, "This confirmation link is not valid any more.",
                    "Please ask for a new confirmation e-mail in the Wisp app.");
    if (!s.isNull(1))
        return page(200, "Your e-mail address is already confirmed.",
                    "You can go back to the Wisp app.");
    const std::int64_t id = s.integer(0);
    // The verification row is left in place; it is what lets a second visit reach the answer
    // above.
    call.db().exec("UPDATE users SET email_verified_at = ?, updated_at = ? WHERE id = ?",
                   IsoTime::nowUtc(), IsoTime::nowUtc(), id);
    return page(200, "Your e-mail address is confirmed.",
                "Thank you! You can go back to the Wisp app.");
}

// First step of a reset: ends the user's open codes, stores the digest of a new one and mails the
// code itself.
Reply AccountApi::resetPassword(Call& call) {
    const std::string login = lower(trim(call.field("login")));
    if (login.empty()) return missing("login");
    auto& tx = call.db();
    const std::int64_t id = findUser(tx, login);
    if (!id) return Reply::error(404, kUnknownAccount);
    const std::int64_t now = IsoTime::nowSeconds();
    // Only the newest code of a user is valid; codes are unique among the valid ones, so the
    // code alone names its reset.
    tx.exec("UPDATE password_resets SET used = 1 WHERE user_id = ? AND used = 0", id);
    std::string code;
    // Six digits leave room for clashes, so codes are drawn until one matches no valid reset.
    // Codes of used or expired resets may come up again.
    for (;;) {
        code = Secrets::sixDigitCode();
        auto s = tx.query(
            "SELECT 1 FROM password_resets WHERE code_hash = ? AND used = 0 AND expires_at > ?",
            Secrets::digest(code), now);
        if (!s.step()) break;
    }
    tx.exec("INSERT INTO password_resets(user_id, code_hash, expires_at) VALUES (?, ?, ?)", id,
            Secrets::digest(code), now + ctx_.settings.resetCodeLifetime.count());
    auto s = tx.query("SELECT email, email_verified_at FROM users WHERE id = ?", id);
    s.step();
    const std::string email = s.text(0);
    const bool verified = !s.isNull(1);
    // Whole minutes, rounded down: a lifetime of 900 seconds is announced as 15.
    const auto minutes = std::to_string(ctx_.settings.resetCodeLifetime.count() / 60);
    // An empty result from send is treated as a failure, so the user isn't told to wait for a mail
    // that will not come.
    if (ctx_.outbox
            .send(email, "Your Wisp password reset code",
                  "Hello,\n\nYour code to reset your Wisp password is:\n\n    " + code +
                      "\n\nThe code is valid for " + minutes +
                      " minutes. If you did not ask for it, you can ignore this mail; "
                      "your password stays as it is.\n\nTake care,\nWisp\n")
            .empty())
        return Reply::error(503, "The code could not be sent. Please try again later.");
    return Reply::ok({{"success", "We have e-mailed you a six-digit code to reset your password."},
                      {"isEmailVerify", verified}});
}

// Second step: exchanges the code for a reset token. The code isn't used up, as createPassword
// asks for both. Verifying the same code again puts a new token in the row, and the earlier token
// stops working.
Reply AccountApi::verifyCode(Call& call) {
    // Failures are counted by the caller's address, because the request names no account.
    const std::string throttleKey = "code:" + call.req.remoteAddr;
    auto& tx = call.db();
    // A wrong code is counted even though nothing else of the answer is kept.
    auto wrong = [&](const std::string& text) {
        ctx_.codeThrottle.fail(tx, throttleKey);
        Reply r = Reply::error(422, text);
        r.keepChanges = true;
        return r;
    };
    // Returns without going through wrong(), so a request during the block adds no further
    // failure.
    if (std::int64_t wait = ctx_.codeThrottle.blockedFor(tx, throttleKey); wait > 0) {
        Reply r = Reply::error(429, "Too many wrong codes. Please ask for a new code later.");
        r.retryAfter = static_cast<int>(wait);
        return r;
    }
    const std::string otp = trim(call.field("otp"));
    // A malformed code is counted like a wrong one.
    if (otp.size() != 6 || !std::all_of(otp.begin(), otp.end(), ::isdigit))
        return wrong("Please enter the six-digit code from the e-mail.");
    auto s = tx.query(
        "SELECT id FROM password_resets WHERE code_hash = ? AND used = 0 AND expires_at > ? "
        "AND tries < ?",
        Secrets::digest(otp), IsoTime::nowSeconds(), ctx_.settings.resetMaxTries);
    if (!s.step()) return wrong(kBadCode);
    const std::int64_t resetId = s.integer(0);
    const std::string token = Secrets::newToken();
    // Stored as a digest; createPassword finds the reset by hashing the token it is given.
    tx.exec("UPDATE password_resets SET reset_token_hash = ? WHERE id = ?", Secrets::digest(token),
            resetId);
    return Reply::ok({{"success", token}});
}

// Last step: needs both the token from verifyCode and the mailed code. The checks run in one
// transaction, the hashing in none and the change in another, which has to confirm that the reset
// is still open.
Reply AccountApi::createPassword(Call& call) {
    const std::string otp = trim(call.field("otp"));
    const std::string token = trim(call.field("token"));
    const std::string password = call.field("password");
    if (token.empty()) return missing("token");
    // Checked before the reset is looked up, so a mistyped confirmation doesn't cost a try.
    if (std::string p = passwordProblem(password, call.field("c_password")); !p.empty())
        return Reply::error(422, p);
    std::int64_t resetId = 0, userId = 0;
    {
        auto tx = ctx_.db.begin();
        auto s = tx.query(
            "SELECT id, user_id, code_hash, tries FROM password_resets WHERE reset_token_hash = ? "
            "AND used = 0 AND expires_at > ?",
            Secrets::digest(token), IsoTime::nowSeconds());
        if (!s.step()) return Reply::error(422, kBadCode);
        resetId = s.integer(0);
        userId = s.integer(1);
        // The code is compared here and not in the query, so that a wrong code with a right token
        // can be counted. SQL reads the old value of tries throughout the update: with a limit of
        // 5 and 4 tries so far, 4 + 1 >= 5 marks the reset as used.
        if (!Secrets::equal(Secrets::digest(otp), s.text(2))) {
            // A wrong code counts as a try; the fifth wrong try ends the reset.
            tx.exec(
                "UPDATE password_resets SET tries = tries + 1, used = CASE WHEN tries + 1 >= ? "
                "THEN 1 ELSE 0 END WHERE id = ?",
                ctx_.settings.resetMaxTries, resetId);
            // Without this commit the try would not be counted.
            tx.commit();
            return Reply::error(422, kBadCode);
        }
    }
    const std::string hash = ctx_.secrets.hashPassword(password);
    if (hash.empty()) return Reply::error(503, "The service is busy. Please try again later.");
    auto tx = ctx_.db.begin();
    // Another request may have used the same reset during the hashing. The condition on used lets
    // one of them change the row; the other sees 0 rows and is refused before it touches the
    // password.
    if (tx.exec("UPDATE password_resets SET used = 1 WHERE id = ? AND used = 0", resetId) != 1)
        return Reply::error(422, kBadCode);
    tx.exec("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?", hash,
            IsoTime::nowUtc(), userId);
    // A new password ends every session the old one opened.
    tx.exec("DELETE FROM sessions WHERE user_id = ?", userId);
    // The used reset, the new password and the ended sessions take effect together.
    tx.commit();
    return Reply::ok(
        {{"success", "Your password has been changed. Please sign in with your new password."}});
}

}  // namespace wisp::service
