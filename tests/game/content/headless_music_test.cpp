// The level's music without a sound card: its voice runs, its samples are never made.
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_recipes.h"
#include "engine/content/scene_manager.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

TEST(HeadlessMusic, TheLevelPlaysItsMusicWithoutMakingIt) {
    for (const char* name : {"music_calm", "music_hunt"}) {
        const SoundRecipe* recipe = soundRecipes().find(name);
        ASSERT_TRUE(recipe) << name;
        EXPECT_TRUE(recipe->background) << name;
    }
    // The options hold a pointer to the store, so it is declared before the runtime and outlives
    // it.
    MemorySettingsStore store;
    store.setInt("Tutorial", 1);
    RuntimeOptions options;
    options.settings = &store;
    Runtime runtime(options);
    // The test rests on there being no device, so it stops here if one was opened.
    ASSERT_FALSE(runtime.audio().hasDevice());
    ASSERT_TRUE(runtime.scenes().loadNow("MainScene"));
    for (int i = 0; i < 3; ++i)
        runtime.frame(1.0f / 60.0f);
    // The three frames advance 0.05 s, and a voice for the calm music must exist by then. Voices
    // carry the clip's name, which is how one can be found although the library has not loaded the
    // clip.
    const auto voices = runtime.audio().mixer().voices();
    EXPECT_TRUE(std::any_of(voices.begin(), voices.end(),
                            [](const Mixer::VoiceInfo& v) { return v.clip == "music_calm"; }));
    EXPECT_FALSE(runtime.audio().library().isLoaded("music_calm"));
    EXPECT_FALSE(runtime.audio().library().isLoaded("music_hunt"));
}
