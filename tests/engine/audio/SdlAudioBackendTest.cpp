// The SDL device backend, with SDL's dummy driver standing in for a sound card (set by CTest;
// set here too so the binary also runs by hand), and the quiet fall-back when SDL cannot open
// any device.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/TestClips.hpp"

namespace {

using audio_test::sine;
using engine::audio::AudioSystem;

class SdlDevice : public ::testing::Test {
  protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

// Polls, because the dummy driver consumes samples on SDL's own thread in real time.
template <class Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

TEST_F(SdlDevice, OpensMixesAndHandsItsStateBackToTheSilentClock) {
    AudioSystem audio;
    auto opened = audio.open_device();
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_TRUE(audio.has_device());
    EXPECT_EQ(audio.backend_name().rfind("sdl:", 0), 0u) << audio.backend_name();
    EXPECT_TRUE(audio.note().empty());
    EXPECT_TRUE(audio.open_device()) << "opening twice keeps the device";

    auto music = audio.channel(2);
    music.set_clip(sine(4.0));
    music.set_loop(true);
    music.play();
    auto clicks = audio.channel(3);
    for (int i = 0; i < 20; ++i) clicks.play_one_shot(sine(0.05));
    audio.tick(1.0);  // a device keeps its own time; this must not move the channels
    EXPECT_TRUE(eventually([&] { return music.time() > 0.05; }));
    EXPECT_TRUE(eventually([&] { return !clicks.is_playing(); }));
    EXPECT_GT(audio.mixer().frames_processed(), 0);

    audio.use_silent();
    EXPECT_FALSE(audio.has_device());
    ASSERT_TRUE(music.is_playing());
    const double at = music.time();
    audio.tick(0.5);
    EXPECT_NEAR(music.time(), std::fmod(at + 0.5, 4.0), 1e-6);
}

TEST_F(SdlDevice, WithoutADeviceStaysSilentAndSaysWhy) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioSystem audio;
    auto opened = audio.open_device();
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().empty());
    EXPECT_EQ(audio.note(), opened.error());
    EXPECT_FALSE(audio.has_device());
    // Everything still works on the virtual clock.
    auto ch = audio.channel(0);
    ch.set_clip(sine(1.0));
    ch.play();
    audio.tick(0.25);
    EXPECT_NEAR(ch.time(), 0.25, 1e-9);
}

}  // namespace
