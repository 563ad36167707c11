// The game's sounds, made by the recipes it registers with the engine.
#include "engine/audio/sound_recipes.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

// A name missing from the list isn't noticed here, so a sound newly played by the game has to be
// added by hand.
TEST(GameSounds, EveryNameTheGamePlaysHasARecipe) {
    for (const char* name : {"click", "footstep_snow", "footstep_run", "jump", "roar", "growl",
                             "bite", "hurt", "eat", "bear", "wolf", "success", "failure", "coin",
                             "wind", "water", "music_calm", "music_hunt"}) {
        EXPECT_TRUE(soundRecipes().contains(name)) << name;
    }
}

TEST(GameSounds, EveryClipIsAudibleFiniteAndInRange) {
    for (const std::string& name : soundRecipes().names()) {
        const auto clip = synthesizeClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        // The length check comes before the energy sum, so an empty clip fails here and never
        // reaches the division by its sample count.
        ASSERT_GT(clip->length(), 0.02f) << name;
        double energy = 0.0;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s)) << name;
            ASSERT_LE(std::abs(s), 1.0f) << name;
            energy += static_cast<double>(s) * s;
        }
        // The root mean square measures loudness over the whole clip. A steady sine of amplitude
        // 0.02 gives about 0.014 and passes, while one of 0.01 gives about 0.007 and fails.
        const double rms = std::sqrt(energy / static_cast<double>(clip->samples.size()));
        EXPECT_GT(rms, 0.01) << name;
    }
}

TEST(GameSounds, LoopingClipsJoinWithoutAStep) {
    int loops = 0;
    for (const std::string& name : soundRecipes().names()) {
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
        // This finds the 99th percentile step without a full sort. With 1001 samples there are
        // 1000 steps, and index 990 holds the value. The jump from last sample to first must not
        // exceed it, or the loop would click.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float typical = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.front() - s.back()), typical) << name;
    }
    // Without this count the seam check would pass even if no clip were marked loopable.
    EXPECT_GE(loops, 4);
}
