/*
 * Opens an AudioDevice on SDL's dummy driver, so no sound card is needed, and plays one short
 * clip. The test never calls mix() itself, so the voice can end only if the device pulls frames
 * from the mixer.
 */
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

TEST(AudioDevice, DummyDriverPullsFromTheMixer) {
    // Has to be set before open(), as SDL reads it when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer;
    AudioDevice device;
    LogCapture capture;
    ASSERT_TRUE(device.open(mixer)) << (capture.lines().empty() ? "" : capture.lines().back());
    auto clip = std::make_shared<AudioClip>(AudioClip{"blip", std::vector<float>(2205, 0.2f)});
    const VoiceId id = mixer.play(clip);
    // Bounds the wait, so a device that never pulls fails the check below instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mixer.isPlaying(id) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(mixer.isPlaying(id));
    device.close();
    EXPECT_FALSE(device.isOpen());
}
