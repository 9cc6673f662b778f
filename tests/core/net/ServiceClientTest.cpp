// The service client and the generic requesters against a real loopback server.

#include <optional>

#include "core/GameFixture.hpp"
#include "core/net/Extensions.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/net/WWWJSON.hpp"
#include "engine/data/Console.hpp"

using testing_support::GameFixture;

namespace {

// Sends requests through WWWJSON and RequestAPI to the fixture's server, then checks both ends:
// what the server received and which handler was called with what. Data builds a request whose two
// handlers record into an Outcome, and SendAndSettle sends it and runs frames until the answer is
// in. The handlers hold the Outcome by reference, so it must outlive those frames. Two plain tests
// cover the JSON writer and the indenter, which need no server.
class ServiceClientTest : public GameFixture {
protected:
    struct Outcome {
        std::optional<CompletedRequest> success, error;
        // Counts both handlers together, so a test can tell a single call from a second one or
        // from none.
        int calls = 0;
    };
    APIData Data(APIType type, const std::string& endpoint, Outcome& out) {
        APIData d;
        d.type = type;
        d.endpoint = endpoint;
        d.continueWith = [&out](const CompletedRequest& r) {
            out.success = r;
            ++out.calls;
        };
        d.errorWith = [&out](const CompletedRequest& r) {
            out.error = r;
            ++out.calls;
        };
        return d;
    }
    void SendAndSettle(APIData d) {
        // The WWWJSON object is a temporary that is gone at the end of this statement, yet the
        // handlers run frames later. A request in flight must not depend on it.
        WWWJSON().Send(std::move(d));
        Frames(3);
    }
};

TEST_F(ServiceClientTest, OfflineSendsNothingAndCallsNoHandler) {
    connectivity.set_connected(false);
    Outcome out;
    WWWJSON().Send(Data(APIType::GET, "clinics", out));
    Frames(5);
    // Being offline is not reported as an error: neither handler runs, so a caller can't wait for
    // one of them to learn that nothing was sent.
    EXPECT_EQ(out.calls, 0);
    EXPECT_TRUE(server.received().empty());
}

TEST_F(ServiceClientTest, HandlersRunOnALaterFrameNeverInsideSend) {
    Outcome out;
    WWWJSON().Send(Data(APIType::GET, "clinics", out));
    EXPECT_EQ(out.calls, 0);
    Frames(3);
    ASSERT_TRUE(out.success);
    EXPECT_EQ(out.success->statusCode, 200);
    EXPECT_EQ(out.success->url, server.base_url() + "clinics");
    EXPECT_EQ(engine->persistent_root().children().size(), 1u);  // the request host is gone
}

TEST_F(ServiceClientTest, BodiesAndHeadersFollowTheVerb) {
    Outcome a, b, c, d, e;
    APIData both = Data(APIType::POST, "user/save/painting", a);
    // With both fields and JSON set, a POST sends the JSON and drops the fields.
    both.fields = FieldMap{{"x", "1"}};
    both.json = R"({"k":"v"})";
    SendAndSettle(std::move(both));
    APIData empty = Data(APIType::POST, "logout", b);
    SendAndSettle(std::move(empty));
    APIData get = Data(APIType::GET, "user/paintings?words=true", c);
    get.fields = FieldMap{{"ignored", "yes"}};
    get.json = R"({"ignored":true})";
    SendAndSettle(std::move(get));
    APIData put = Data(APIType::PUT, "profile", d);
    // A PUT turns its fields into the text of DictionaryToJson, where a POST would send them as a
    // form. No Content-Type goes with it.
    put.fields = FieldMap{{"a", "1"}, {"b", "x"}};
    SendAndSettle(std::move(put));
    APIData form = Data(APIType::POST, "login", e);
    // The values hold characters that have a meaning in a form. Unescaped, the "&" in p&q=r would
    // end the password and begin a new field; it must arrive as p%26q%3Dr, and the space as %20.
    form.fields = FieldMap{{"login", "a b@c.d"}, {"password", "p&q=r"}};
    SendAndSettle(std::move(form));
    Outcome f;
    server.answer("user/journal", {{200, R"({"message":"gone"})"}});
    SendAndSettle(Data(APIType::DELETE, "user/journal", f));

    // Each request was settled before the next was sent, so the server's list is in sending order
    // and the indices match the calls above.
    auto got = server.received();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].body, R"({"k":"v"})");
    EXPECT_EQ(got[0].header("Content-Type"), "application/json");
    EXPECT_EQ(got[0].header("Accept"), "application/json");
    EXPECT_EQ(got[1].method, "POST");
    EXPECT_EQ(got[1].body, "");
    EXPECT_EQ(got[2].method, "GET");
    EXPECT_EQ(got[2].body, "");
    EXPECT_EQ(got[2].path, "/api/user/paintings");
    ASSERT_TRUE(c.success);
    EXPECT_EQ(c.success->url, server.base_url() + "user/paintings?words=true");  // appended unchanged
    EXPECT_EQ(got[3].method, "PUT");
    EXPECT_EQ(got[3].body, R"({"a": "1","b": "x"})");
    EXPECT_EQ(got[3].header("Accept"), "application/json");
    EXPECT_FALSE(got[3].has_header("Content-Type"));
    EXPECT_EQ(got[4].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got[4].body, "login=a%20b%40c.d&password=p%26q%3Dr");
    EXPECT_EQ(got[5].method, "DELETE");
    ASSERT_TRUE(f.success);
    EXPECT_EQ(f.success->bodyText, "");  // a DELETE keeps no body
}

TEST_F(ServiceClientTest, TheTokenIsSentExactlyAndOnlyWhenGiven) {
    Outcome a, b;
    APIData none = Data(APIType::GET, "clinics", a);
    SendAndSettle(std::move(none));
    APIData bare = Data(APIType::POST, "login", b);
    // This is the token prefix with no token behind it. The header must still be sent, since only
    // an unset token leaves it out.
    bare.token = "Bearer ";
    bare.apiSecret = "s3";
    SendAndSettle(std::move(bare));
    auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].has_header("Authorization"));
    EXPECT_FALSE(got[0].has_header("api_secret"));
    EXPECT_EQ(got[1].header("api_secret"), "s3");
    // The server trims header values; the platform tests check the exact bytes on the wire.
    EXPECT_EQ(got[1].header("Authorization"), "Bearer");
}

TEST_F(ServiceClientTest, StatusDecidesBetweenTheHandlers) {
    struct Case {
        int status;
        bool success;
    };
    // 302 counts as a success and is handed over as it is, not followed. Of the statuses tried,
    // only 401 and 500 go to errorWith.
    for (const Case& c : {Case{200, true}, Case{204, true}, Case{302, true}, Case{401, false},
                          Case{500, false}}) {
        server.answer("s", {{c.status, R"({"message":"m","data":{"error":"why"}})"}});
        Outcome out;
        SendAndSettle(Data(APIType::GET, "s", out));
        // Exactly one handler runs for each answer, never both.
        ASSERT_EQ(out.calls, 1) << c.status;
        const auto& r = c.success ? out.success : out.error;
        ASSERT_TRUE(r) << c.status << " success " << out.success.has_value() << " error "
                       << (out.error ? out.error->errorText : "");
        EXPECT_EQ(r->statusCode, c.status);
        EXPECT_EQ(r->isHttpError, !c.success);
        // The body of a failed answer is kept, so the caller can read the server's reason from it.
        if (!c.success) { EXPECT_NE(r->bodyText.find("why"), std::string::npos); }
    }
}

TEST_F(ServiceClientTest, NoResponseIsANetworkErrorWithStatusZero) {
    // Nothing is expected to listen on port 1, so the connection fails before there is any HTTP
    // status. That is why statusCode stays 0 and isNetworkError is set.
    Services::Get().baseUrl = "http://127.0.0.1:1/api/";
    Outcome out;
    SendAndSettle(Data(APIType::GET, "clinics", out));
    ASSERT_TRUE(out.error);
    EXPECT_TRUE(out.error->isNetworkError);
    EXPECT_EQ(out.error->statusCode, 0);
    EXPECT_FALSE(out.error->errorText.empty());
}

TEST_F(ServiceClientTest, TheSignInAnswerIsNeverLoggedButOtherBodiesAre) {
    engine::data::Console::Capture capture;
    server.answer("login", {{200, R"({"data":{"token":"tok-secret-123"}})"}});
    // The answer to password/verify carries a secret in its success member, so its body has to
    // stay out of the log just like the sign-in's.
    server.answer("password/verify", {{200, R"({"data":{"success":"reset-secret-456"}})"}});
    server.answer("clinics", {{200, R"({"data":{"clinics":[]}})"}});
    Outcome a, b, v;
    APIData login = Data(APIType::POST, "login", a);
    login.token = "Bearer header-secret-789";
    SendAndSettle(std::move(login));
    SendAndSettle(Data(APIType::POST, "password/verify", v));
    EXPECT_TRUE(capture.contains(server.base_url() + "login"));
    for (const char* secret : {"tok-secret-123", "reset-secret-456", "header-secret-789"})
        EXPECT_FALSE(capture.contains(secret)) << secret;

    // The success line comes after the handler has run.
    APIData clinics = Data(APIType::GET, "clinics", b);
    std::size_t linesWhenHandled = 0;
    // This replaces the handler set by Data, so b stays empty. It notes how many lines exist while
    // the handler runs; exactly one more afterwards shows that the success line follows it.
    clinics.continueWith = [&](const CompletedRequest&) { linesWhenHandled = capture.lines().size(); };
    SendAndSettle(std::move(clinics));
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), linesWhenHandled + 1);
    EXPECT_NE(lines.back().find(server.base_url() + "clinics"), std::string::npos);
    EXPECT_NE(lines.back().find(R"("clinics":[])"), std::string::npos);
}

TEST_F(ServiceClientTest, AFailureLineNamesTheAddressAndTheTransportsText) {
    engine::data::Console::Capture capture;
    server.answer("s", {{500, R"({"message":"busy"})"}});
    Outcome out;
    SendAndSettle(Data(APIType::GET, "s", out));
    ASSERT_TRUE(out.error);
    ASSERT_FALSE(out.error->errorText.empty());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(server.base_url() + "s"), std::string::npos);
    EXPECT_NE(capture.lines()[0].find(out.error->errorText), std::string::npos);
}

TEST_F(ServiceClientTest, AnAnswerAfterTheScreenWasLeftStillReachesTheHandler) {
    engine->scenes().add("A", [](engine::core::Node&) {});
    engine->scenes().add("B", [](engine::core::Node&) {});
    engine->load_scene("A");
    Frame();
    Outcome out;
    WWWJSON().Send(Data(APIType::GET, "clinics", out));
    // The scene changes before any frame has run, so the request is still open. It must not belong
    // to scene A, or its handler would go with it.
    engine->load_scene("B");
    Frames(3);
    EXPECT_TRUE(out.success);
}

TEST(DictionaryToJson, WritesEveryValueAsAStringAndEscapesWhatJsonNeeds) {
    EXPECT_EQ(WWWJSON::DictionaryToJson({}), "{}");
    EXPECT_EQ(WWWJSON::DictionaryToJson({{"k", "v"}}), R"({"k": "v"})");
    EXPECT_EQ(WWWJSON::DictionaryToJson({{"a", "1"}, {"b", "x"}}), R"({"a": "1","b": "x"})");
    // The input holds a real quote, line break and backslash; each comes out as a two-character
    // escape, in keys as well as in values.
    EXPECT_EQ(WWWJSON::DictionaryToJson({{"q\"k", "line\nbreak\\"}}), R"({"q\"k": "line\nbreak\\"})");
}

TEST(Beautify, IndentsOutsideStringsOnly) {
    // Each level indents by four spaces, so the numbers in the array, two levels deep, get eight.
    EXPECT_EQ(Extensions::Beautify(R"({"a":1,"b":[2,3]})"),
              "{\n    \"a\": 1,\n    \"b\": [\n        2,\n        3\n    ]\n}");
    // Braces, commas and colons inside a string are left alone, and an escaped quote doesn't end
    // the string.
    EXPECT_EQ(Extensions::Beautify(R"({"s":"x,{y}:[\"z\"]"})"),
              "{\n    \"s\": \"x,{y}:[\\\"z\\\"]\"\n}");
    EXPECT_EQ(Extensions::Beautify(""), "");
}

class RequestAPITest : public GameFixture {};

TEST_F(RequestAPITest, EveryAnswerGoesToTheListenersSetWhenItArrives) {
    engine->scenes().add("S", [](engine::core::Node& root) { root.add_child("api").add<RequestAPI>(); });
    engine->load_scene("S");
    Frame();
    auto* api = engine->find_object<RequestAPI>();
    ASSERT_NE(api, nullptr);
    UserData::User().token = "abc";
    std::vector<std::string> first, second;
    api->onResponse = {[&](const CompletedRequest& r) { first.push_back(r.url); }};
    api->SubmitPostRequest("one", R"({"n":1})");
    // The listeners are replaced after "one" was sent but before its answer came. They are looked
    // up on arrival, so the second list gets all three answers and the first none.
    api->onResponse = {[&](const CompletedRequest& r) { second.push_back(r.url); }};
    api->SubmitPostRequest("two", R"({"n":2})");
    api->SubmitRequest("three", R"({"dropped":true})");
    Frames(3);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 3u);
    ASSERT_EQ(server.received().size(), 3u);
    EXPECT_EQ(server.received_at("/api/one").header("Authorization"), "Bearer abc");
    // SubmitRequest sends a GET, so the JSON passed to it never leaves the client. The requests
    // are looked up by path because all three were open at once.
    const auto get = server.received_at("/api/three");
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.body, "");
}

}  // namespace
