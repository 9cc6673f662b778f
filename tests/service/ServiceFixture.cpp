/*
 * Gives a service test a running service in a folder of its own and short calls for talking to it.
 * SetUp fills settings_, lets configure change them and hands over to restart, which starts the
 * service and builds client_ for its port. The request helpers share that one client_ and turn the
 * reply into an Answer, so they need a successful restart first. The remaining helpers read mail
 * back from the outbox folder and build test data by hand, a small PNG and base64 text.
 */
#include "ServiceFixture.hpp"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

// Without a data object, as with a body that is not JSON, the result is empty. With a data object
// that lacks error, the fallback is a null Json and the result is the text null.
std::string Answer::error() const {
    if (!json.is_object() || !json.contains("data") || !json["data"].is_object()) return {};
    const Json& e = json["data"].value("error", Json());
    return e.is_string() ? e.get<std::string>() : e.dump();
}

std::string storeName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite ? "SQLite" : "PostgreSQL";
}

void ServiceFixture::SetUp() {
    if (GetParam() == Store::Postgres) {
        if (ScratchDatabase::server().empty())
            GTEST_SKIP() << "WISP_TEST_POSTGRES is not set (scripts/test sets it)";
        postgres_ = std::make_unique<ScratchDatabase>(ScratchDatabase::server());
    }
    std::random_device rd;
    // The name of a parameterized test holds a slash, so Name/SQLite with 42 gives the nested
    // folder Name/SQLite-42. The random part keeps repeated runs apart.
    dir_ = std::filesystem::path(WISP_BINARY_DIR) / "service-tests" /
           (::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string("-") +
            std::to_string(rd()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    settings_.database = dir_ / "service.db";
    settings_.outbox = dir_ / "outbox";
    settings_.files = dir_ / "files";
    settings_.passwordCost = wisp::service::PasswordCost::Minimal;
    settings_.weeklyInterval = std::chrono::seconds(0);
    settings_.threads = 4;
    if (postgres_) settings_.databaseUrl = postgres_->url();
    // Runs after the defaults, so a suite's own values win, and before the start that reads them.
    configure(settings_);
    restart();
}

// Works in the middle of a test too: settings_ stays as it was, so the new service gets the same
// database and folders. The old one is destroyed first, and client_ is rebuilt because the port
// may differ.
void ServiceFixture::restart() {
    client_.reset();
    service_.reset();
    std::string error;
    if (auto started = wisp::service::EmbeddedService::start(settings_)) service_ = std::move(*started);
    else error = started.error();
    // A failure here returns with client_ still null; when SetUp made the call, gtest then leaves
    // out the test body.
    ASSERT_TRUE(service_) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
    client_->set_keep_alive(true);
    client_->set_tcp_nodelay(true);
    client_->set_read_timeout(30);
}

void ServiceFixture::TearDown() {
    client_.reset();
    service_.reset();
    postgres_.reset();
    std::error_code ec;
    // dir_ is still empty when SetUp skipped the test, and ec keeps a failed removal from
    // throwing.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

namespace {
// A request that got no reply keeps status 0. Parsing runs without exceptions, so a body that is
// not JSON gives a discarded json value while body keeps the text.
Answer toAnswer(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = r->body;
    a.headers = r->headers;
    a.json = Json::parse(r->body, nullptr, false);
    return a;
}
httplib::Headers bearer(const std::string& token) {
    if (token.empty()) return {};
    return {{"Authorization", "Bearer " + token}};
}
}  // namespace

Answer ServiceFixture::get(const std::string& path, const std::string& token) {
    return toAnswer(client_->Get(("/api/" + path).c_str(), bearer(token)));
}

// Takes the whole header value, not a bare token, which lets signUp send the Bearer prefix with
// nothing after it.
Answer ServiceFixture::postForm(const std::string& path, const httplib::Params& form,
                                const std::string& authorization) {
    httplib::Headers h;
    if (!authorization.empty()) h.emplace("Authorization", authorization);
    return toAnswer(client_->Post(("/api/" + path).c_str(), h, form));
}

Answer ServiceFixture::postJson(const std::string& path, const Json& body, const std::string& token,
                                const httplib::Headers& extra) {
    httplib::Headers h = bearer(token);
    h.emplace("Accept", "application/json");
    // Headers is a multimap, so an Accept given in extra is added beside the one above and does
    // not replace it.
    for (const auto& e : extra) h.insert(e);
    return toAnswer(client_->Post(("/api/" + path).c_str(), h, body.dump(), "application/json"));
}

Answer ServiceFixture::postRaw(const std::string& path, const std::string& body,
                               const std::string& type, const std::string& token) {
    return toAnswer(client_->Post(("/api/" + path).c_str(), bearer(token), body, type.c_str()));
}

std::string ServiceFixture::signUp(const std::string& email, const std::string& password) {
    Answer r = postForm("register", {{"name", "Sam Rivers"},
                                     {"email", email},
                                     {"password", password},
                                     {"c_password", password}});
    // ASSERT needs a function returning void, so a failed step is only recorded here and the code
    // runs on.
    EXPECT_EQ(r.status, 200) << r.body;
    Answer l = postForm(
        "login", {{"login", email}, {"password", password}, {"device_token", ""}, {"type", "2"}},
        "Bearer ");
    EXPECT_EQ(l.status, 200) << l.body;
    return l.json["data"].value("token", "");
}

// Of mails with equal times the one listed last wins. With no mail the stream never opens and the
// result is empty. A missing outbox folder throws here, whereas mailCount passes ec and returns 0.
std::string ServiceFixture::newestMail() const {
    std::filesystem::path newest;
    std::filesystem::file_time_type when{};
    for (const auto& e : std::filesystem::directory_iterator(settings_.outbox))
        if (e.path().extension() == ".eml" && (newest.empty() || e.last_write_time() >= when)) {
            newest = e.path();
            when = e.last_write_time();
        }
    std::ifstream in(newest);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int ServiceFixture::mailCount() const {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(settings_.outbox, ec))
        n += e.path().extension() == ".eml";
    return n;
}

namespace {
// Most significant byte first, as PNG and zlib want: 2 becomes 00 00 00 02.
void put32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (i * 8)) & 0xFF);
}
uint32_t crc(const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        c ^= b;
        // The subtraction gives all ones for a set low bit and zero otherwise, so the polynomial
        // is mixed in only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}
void chunk(std::string& png, const char* type, const std::string& data) {
    // The length counts data alone, while the checksum also covers the four type letters.
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, crc(body));
}
}  // namespace

std::string ServiceFixture::tinyPng() {
    // A 2x2 RGB image with an uncompressed (stored) deflate stream.
    std::string raw;
    const unsigned char px[2][6] = {{200, 120, 80, 90, 160, 200}, {250, 230, 90, 60, 140, 70}};
    for (auto& row : px) {
        // Each row starts with filter type 0, so raw ends up as 2 * (1 + 6) = 14 bytes.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(row), 6);
    }
    std::string z = "\x78\x01";
    z += '\x01';
    // A stored block gives its length low byte first, then the complement: 14 becomes 0E 00 F1 FF.
    z += static_cast<char>(raw.size() & 0xFF);
    z += static_cast<char>(raw.size() >> 8);
    z += static_cast<char>(~raw.size() & 0xFF);
    z += static_cast<char>((~raw.size() >> 8) & 0xFF);
    z += raw;
    // An Adler-32 sum over the uncompressed bytes closes the zlib stream.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, 2);
    put32(ihdr, 2);
    // The explicit length keeps the zero bytes; a plain literal would end at the first of them.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

std::string ServiceFixture::base64(const std::string& bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length has room for the closing zero, which is cut off here: 3 bytes need 5
    // characters and 4 remain.
    out.resize(std::strlen(out.c_str()));
    return out;
}
