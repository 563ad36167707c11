/*
 * Checks how a sound name becomes a clip, first through synthesizeClip and the recipe registry,
 * then through AudioLibrary, which keeps what it has made.
 */
#include "engine/audio/audio_library.h"
#include "engine/audio/sound_recipes.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SoundRecipes, MakeNamedClipsAndNothingForOtherNames) {
    const auto tick = synthesizeClip("tick");
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->name, "tick");
    EXPECT_FALSE(tick->loopable);
    EXPECT_NEAR(tick->length(), 0.035f, 0.001f);
    EXPECT_TRUE(synthesizeClip("hum")->loopable);
    EXPECT_FALSE(synthesizeClip("kazoo"));

    // A recipe without a maker is no sound either.
    soundRecipes().add("silent", SoundRecipe{});
    EXPECT_FALSE(synthesizeClip("silent"));
    // The registry is shared by the whole process, so the test takes its entry out again.
    EXPECT_TRUE(soundRecipes().remove("silent"));
    EXPECT_FALSE(soundRecipes().contains("silent"));
}

TEST(AudioLibrary, MakesOnFirstUseCachesAndWarnsOncePerUnknownName) {
    AudioLibrary library;
    EXPECT_EQ(library.loadedCount(), 0u);
    const ClipPtr a = library.get("tick");
    ASSERT_TRUE(a);
    // Compares pointers: the second call must return the same clip, not an equal one.
    EXPECT_EQ(library.get("tick"), a);
    EXPECT_TRUE(library.has("hum"));

    LogCapture capture;
    EXPECT_FALSE(library.get("kazoo"));
    EXPECT_FALSE(library.get("kazoo"));
    EXPECT_EQ(capture.count("kazoo"), 1u);
    EXPECT_FALSE(library.has("kazoo"));

    // The name has already failed twice here, so this also shows that a remembered failure does
    // not hide a clip added later.
    library.add(AudioClip{"kazoo", {0.1f, 0.2f}});
    ASSERT_TRUE(library.get("kazoo"));
    EXPECT_EQ(library.get("kazoo")->samples.size(), 2u);
}
