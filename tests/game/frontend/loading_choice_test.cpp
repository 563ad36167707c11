// Which scene the loading screen opens, and what its bar shows of the engine's progress.
#include "game/frontend/loading_scene.h"

#include <gtest/gtest.h>

namespace {

// The last argument is the fallback. With tutorial 0 the stored name is ignored; with 1 it is
// opened only if it is CutScene or MainScene here, while an empty or unknown name gives the
// fallback.
TEST(LoadingChoice, TutorialAndStoredSceneChooseTheNextScene) {
    struct Case {
        int tutorial;
        const char* stored;
        const char* opened;
    };
    for (const Case c :
         {Case{0, "CutScene", "Own"}, Case{0, "MainScene", "Own"}, Case{1, "CutScene", "CutScene"},
          Case{1, "MainScene", "MainScene"}, Case{1, "", "Own"}, Case{1, "Elsewhere", "Own"}}) {
        EXPECT_EQ(game::nextSceneAfterLoading(c.tutorial, c.stored, "Own"), c.opened)
            << c.tutorial << " " << c.stored;
    }
}

TEST(LoadingChoice, ProgressOverNinetyTenthsFillsTheBar) {
    struct Case {
        float engine, bar;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.45f, 0.5f}, Case{0.9f, 1.0f}, Case{1.0f, 1.0f},
                         Case{-0.2f, 0.0f}}) {
        EXPECT_FLOAT_EQ(game::loadingBarValue(c.engine), c.bar) << c.engine;
    }
}

} // namespace
