/*
 * Makes the built-in clips by name and measures their samples: loudness and range for each, then
 * either a quiet end or a smooth loop seam. The names come from builtInClipNames(), so a clip
 * added there is tested without a change here. The last test covers the library's caching and its
 * single warning.
 */
#include "engine/audio/audio_library.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

TEST(SoundBank, EveryBuiltInClipIsAudibleFiniteAndInRange) {
    for (const std::string& name : builtInClipNames()) {
        const auto clip = synthesizeClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        // Also makes sure there are samples, so the division below is not by zero.
        ASSERT_GT(clip->length(), 0.02f) << name;
        double energy = 0.0;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s)) << name;
            ASSERT_LE(std::abs(s), 1.0f) << name;
            energy += static_cast<double>(s) * s;
        }
        // The root mean square measures the whole clip, so one loud click in a silent clip is not
        // enough to pass.
        const double rms = std::sqrt(energy / static_cast<double>(clip->samples.size()));
        EXPECT_GT(rms, 0.01) << name;
    }
}

TEST(SoundBank, LoopingClipsJoinWithoutAStep) {
    int loops = 0;
    for (const std::string& name : builtInClipNames()) {
        const auto clip = synthesizeClip(name);
        if (!clip->loopable) {
            // One-shots die away instead.
            EXPECT_LT(std::abs(clip->samples.back()), 0.05f) << name;
            continue;
        }
        ++loops;
        const auto& s = clip->samples;
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); ++i) {
            steps.push_back(std::abs(s[i] - s[i - 1]));
        }
        // Puts the step at the 99 percent mark in its sorted place without sorting the rest. With
        // 1000 steps that is index 990.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float typical = steps[steps.size() * 99 / 100];
        // The seam runs from the last sample back to the first, and may be no larger than that
        // step.
        EXPECT_LE(std::abs(s.front() - s.back()), typical) << name;
    }
    // Without a minimum, the test would pass with no looping clip checked.
    EXPECT_GE(loops, 4);
}

TEST(AudioLibrary, MakesOnFirstUseCachesAndWarnsOncePerUnknownName) {
    AudioLibrary library;
    EXPECT_EQ(library.loadedCount(), 0u);
    const ClipPtr a = library.get("click");
    ASSERT_TRUE(a);
    EXPECT_EQ(library.get("click"), a);
    EXPECT_TRUE(library.has("music_hunt"));

    LogCapture capture;
    EXPECT_FALSE(library.get("kazoo"));
    EXPECT_FALSE(library.get("kazoo"));
    EXPECT_EQ(capture.count("kazoo"), 1u);
    EXPECT_FALSE(library.has("kazoo"));

    library.add(AudioClip{"kazoo", {0.1f, 0.2f}});
    ASSERT_TRUE(library.get("kazoo"));
    EXPECT_EQ(library.get("kazoo")->samples.size(), 2u);
}
