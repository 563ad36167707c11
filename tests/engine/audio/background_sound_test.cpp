/*
 * Checks sounds that are made on a worker thread while the game goes on. The fixture registers a
 * recipe that blocks while SlowLoop::hold is set, so a test can look at the state before the clip
 * exists, then release the worker and look again. The same recipe is tried through AudioLibrary
 * alone, through a system without a device, and through one on SDL's dummy driver. SlowLoop::made
 * tells how often the clip was really made.
 */
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_recipes.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// A loop that takes as long to make as the test wants, counting how often it is made.
struct SlowLoop {
    // Both are atomic because the worker and the test thread use them at the same time.
    static inline std::atomic<int> made{0};
    static inline std::atomic<bool> hold{false};

    static std::vector<float> make() {
        while (hold)
            std::this_thread::yield();
        // Counted after the wait, so a held worker does not show in made yet.
        ++made;
        std::vector<float> s(30000);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.01f * (1.0f + i * 1e-5f));
        // The pitch creeps up along the clip, with a factor of 1 at the start and about 1.3 at the
        // end, so it does not simply repeat and misplaced samples would change the hash.
        return s;
    }
};

// Lets a held worker finish before whatever waits on it is destroyed, even when a check fails.
struct ReleaseOnExit {
    // Declare it after the library or system it protects: locals are destroyed in reverse order,
    // so the worker is released first. TearDown would be too late, as it runs after the test's
    // locals are gone.
    ~ReleaseOnExit() { SlowLoop::hold = false; }
};

// Folds the exact bits of each sample into one number. The multiplication after each step makes
// the order count, and even a tiny rounding difference changes the input.
std::uint64_t hashOf(const std::vector<float>& samples) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (float f : samples) {
        std::uint32_t bits;
        // Copying the bytes is the well-defined way to read a float's bits as an integer.
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
    }
    return h;
}

class BackgroundSound : public ::testing::Test {
protected:
    void SetUp() override {
        // Both flags are on: the clip loops, and it is made in the background.
        soundRecipes().add("slow_loop", SoundRecipe{SlowLoop::make, true, true});
        // These are statics and would otherwise carry over from the test before.
        SlowLoop::made = 0;
        SlowLoop::hold = false;
    }
    void TearDown() override {
        SlowLoop::hold = false;
        soundRecipes().remove("slow_loop");
    }

    static AudioSource& musicOn(World& world) {
        GameObject& o = world.createObject("music");
        o.setActive(false);
        auto& s = o.addComponent<AudioSource>();
        s.clip = "slow_loop";
        s.loop = true;
        // Activated last, so the source starts with its clip and loop already set.
        o.setActive(true);
        return s;
    }
};

TEST_F(BackgroundSound, LibraryHandsItToAWorkerAndGivesItOnceMade) {
    AudioLibrary library;
    const ReleaseOnExit release;
    // With the worker held, the clip cannot be ready, so pending does not depend on thread timing.
    SlowLoop::hold = true;
    bool pending = false;
    EXPECT_FALSE(library.getWhenReady("slow_loop", pending));
    EXPECT_TRUE(pending);
    EXPECT_FALSE(library.getWhenReady("slow_loop", pending));
    EXPECT_TRUE(pending) << "asked twice, still one worker";
    // Must come before get(), which waits for the worker and would never return while it is held.
    SlowLoop::hold = false;
    // get() waits for the worker rather than making a second copy.
    const ClipPtr clip = library.get("slow_loop");
    ASSERT_TRUE(clip);
    EXPECT_EQ(library.getWhenReady("slow_loop", pending), clip);
    EXPECT_FALSE(pending);
    // Covers both getWhenReady() calls and the get(): together they made the clip once.
    EXPECT_EQ(SlowLoop::made, 1);
    EXPECT_TRUE(clip->loopable);

    // Sounds without the flag come at once.
    EXPECT_TRUE(library.getWhenReady("tick", pending));
    EXPECT_FALSE(pending);
}

TEST_F(BackgroundSound, HeadlessPlaysASilentStandInAndNeverMakesIt) {
    World world;
    AudioSystem audio{false};
    audio.attach(world);
    AudioSource& music = musicOn(world);
    for (int i = 0; i < 30; ++i)
        world.step(1.0f / 60.0f);
    // Half a second has been stepped with the worker not held, so a clip requested by mistake
    // would have been free to get made.
    EXPECT_TRUE(music.isPlaying()) << "the voice comes and goes as the real one would";
    EXPECT_EQ(SlowLoop::made, 0);
    EXPECT_FALSE(audio.library().isLoaded("slow_loop"));
    audio.detach(world);
}

TEST_F(BackgroundSound, WithASoundCardItStartsOnceMadeWithTheSameSamples) {
    // Set before the AudioSystem is built, because that is when the device is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World world;
    AudioSystem audio{true};
    ASSERT_TRUE(audio.hasDevice());
    audio.attach(world);
    const ReleaseOnExit release;
    SlowLoop::hold = true;
    AudioSource& music = musicOn(world);
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(music.isPlaying()) << "the loading thread did not wait for the music";
    SlowLoop::hold = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Each step gives the source another chance to find its clip ready; the deadline ends the loop
    // if it never does.
    while (!music.isPlaying() && std::chrono::steady_clock::now() < deadline)
        world.step(1.0f / 60.0f);
    ASSERT_TRUE(music.isPlaying());
    const std::vector<Mixer::VoiceInfo> voices = audio.mixer().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "slow_loop");
    EXPECT_TRUE(voices[0].settings.loop);

    const ClipPtr played = audio.library().get("slow_loop");
    // Makes a second copy on this thread, to compare with the one that came from the worker.
    const auto direct = synthesizeClip("slow_loop");
    ASSERT_TRUE(played && direct);
    EXPECT_EQ(hashOf(played->samples), hashOf(direct->samples));
    EXPECT_EQ(played->samples.size(), direct->samples.size());
    audio.detach(world);
}

TEST_F(BackgroundSound, StoppedBeforeItIsMadeStaysSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World world;
    AudioSystem audio{true};
    ASSERT_TRUE(audio.hasDevice());
    audio.attach(world);
    const ReleaseOnExit release;
    SlowLoop::hold = true;
    AudioSource& music = musicOn(world);
    world.step(1.0f / 60.0f);
    // Stopped while the clip is still pending, so there is no voice to end, only a start to call
    // off.
    music.stop();
    SlowLoop::hold = false;
    // Waits until the clip really exists. Without this the steps below might pass just because it
    // was not ready yet.
    ASSERT_TRUE(audio.library().get("slow_loop"));
    for (int i = 0; i < 5; ++i)
        world.step(1.0f / 60.0f);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(audio.mixer().voices().empty());
    audio.detach(world);
}

} // namespace
