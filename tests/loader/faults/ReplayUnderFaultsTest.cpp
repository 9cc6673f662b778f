// The replay of the offline queue when the way to the service misbehaves: bursts of server
// errors, a 429 with Retry-After, an answer cut off half-way after the service handled the
// request, a sign-in answered 200 with a page that is no JSON, and a service whose TLS
// certificate nobody vouches for. Whatever happens, the queue
// rules hold (a request that did not get a 200 stays, behind a sign-in) and, once the way is
// clear, everything the user did reaches the service exactly once.

#include <cstdlib>
#include <memory>

#include "core/QueueFixture.hpp"
#include "loader/faults/FaultProxy.hpp"

using queue_faults::Fault;
using queue_faults::FaultProxy;
using queue_support::QueueFixture;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* kLog = "user/tracking/log/save";
constexpr const char* kUnlock = "user/module/unlock";

class ReplayUnderFaults : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        proxy = std::make_unique<FaultProxy>(service->port());
        Services::Get().baseUrl = proxy->baseUrl();
        SignUpAndSignIn("wren@example.org");
        // Offline on the map: [sign-in, visit "map", unlock Meditation, visit "oracle"].
        connectivity.set_connected(false);
        Frame();
        Visit("map");
        QueueUnlock("Meditation");
        Visit("oracle");
        ASSERT_EQ(Endpoints(QueueFile()), (Strings{"login", kLog, kUnlock, kLog}));
    }
    void TearDown() override {
        transport.close_connections();
        proxy.reset();
        QueueFixture::TearDown();
    }

    // Faults for the requests the proxy receives from now on, by their order; Pass after.
    void Faults(std::vector<Fault> faults) {
        const int first = proxy->received();
        proxy->pick = [first, faults](int index) {
            const int i = index - first;
            return i < static_cast<int>(faults.size()) ? faults[i] : Fault::Pass;
        };
    }

    // With the way clear, one more replay empties the queue and the service holds each thing
    // the user did once.
    void ExpectEverythingArrivesOnceTheWayIsClear() {
        Faults({});
        Replay();
        EXPECT_TRUE(QueueFile().empty()) << "left: " << ::testing::PrintToString(Endpoints(QueueFile()));
        EXPECT_EQ(StoredCodes(), (Strings{"1:map", "1:oracle"}));
        EXPECT_EQ(ModuleStates(UserData::User().token).at("Meditation"), "Unlocked");
    }

    std::unique_ptr<FaultProxy> proxy;
};

}  // namespace

TEST_F(ReplayUnderFaults, ServerErrorsAndTooManyRequestsKeepTheRequestQueued) {
    Faults({Fault::ServerError});  // the sign-in
    Replay();
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(Endpoints(QueueFile()), (Strings{"login", kLog, kUnlock, kLog}));

    Faults({Fault::Pass, Fault::TooManyRequests});  // the first visit
    Replay();
    EXPECT_EQ(Endpoints(QueueFile()), (Strings{"login", kLog, kUnlock, kLog}));

    Faults({Fault::Pass, Fault::Pass, Fault::ServerError});  // a burst from the unlock on
    Replay();
    EXPECT_EQ(Endpoints(QueueFile()), (Strings{"login", kUnlock, kLog}));
    EXPECT_EQ(StoredCodes(), (Strings{"1:map"}));

    ExpectEverythingArrivesOnceTheWayIsClear();
}

TEST_F(ReplayUnderFaults, AnAnswerCutOffHalfWayIsNoSuccessAndIsNotStoredTwice) {
    Faults({Fault::Pass, Fault::CutMidBody});  // the service stores the visit, the app never hears
    Replay();
    EXPECT_EQ(Endpoints(QueueFile()), (Strings{"login", kLog, kUnlock, kLog}));
    EXPECT_EQ(StoredCodes(), (Strings{"1:map"}));

    ExpectEverythingArrivesOnceTheWayIsClear();
}

TEST_F(ReplayUnderFaults, ASignInAnsweredWithAPageThatIsNoJsonLosesNothing) {
    const std::string token = UserData::User().token;
    Faults({Fault::GarbageOk});
    Replay();
    EXPECT_EQ(UserData::User().token, token) << "the stored token was replaced by nothing";

    ExpectEverythingArrivesOnceTheWayIsClear();
}

TEST_F(ReplayUnderFaults, AServiceWithAnUntrustedCertificateGetsNothing) {
    const auto keys = dir / "tls";
    std::filesystem::create_directories(keys);
    const std::string key = (keys / "key.pem").string(), cert = (keys / "cert.pem").string();
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                             "-nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
                             "-keyout " + key + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate here";
    FaultProxy impostor(service->port(), cert, key);
    Services::Get().baseUrl = impostor.baseUrl();
    const std::string token = UserData::User().token;

    Replay();
    EXPECT_EQ(impostor.received(), 0) << "a request went to a peer that could not prove itself";
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(Endpoints(QueueFile()), (Strings{"login", kLog, kUnlock, kLog}));
    EXPECT_EQ(UserData::User().token, token);
    transport.close_connections();

    Services::Get().baseUrl = proxy->baseUrl();
    ExpectEverythingArrivesOnceTheWayIsClear();
}
