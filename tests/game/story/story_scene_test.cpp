/*
 * Plays the cut scene through Screen, which loads it with a chosen quest in the settings, and
 * reads back the shot range, the typed text, the actors and the scene that follows. The quest
 * picks the range of shots, the frames advance them, and both the skip button and the end of the
 * last shot lead to Loading. The frame counts take a frame as 1/16 s unless a test gives another
 * length.
 */
#include "../frontend/screen_fixture.h"
#include "game/state/keys.h"
#include "game/story/story_scene.h"

#include <gtest/gtest.h>

namespace {

using frontend_test::Screen;
namespace keys = game::keys;

// Looked up on each call and dereferenced unchecked, so call it only while the story scene is
// loaded.
game::StoryScene& story(Screen& s) {
    return *s.world().findObjectOfType<game::StoryScene>();
}

TEST(StoryScene, TheQuestChoosesTheStoryAndTheRescueTypesNothing) {
    Screen opening("CutScene", {{"Quest", 11}});
    EXPECT_EQ(story(opening).scene, 0);
    EXPECT_EQ(story(opening).lastingScene, 9);
    EXPECT_TRUE(opening.visible("Canvas/Story"));

    Screen rescue("CutScene", {{"Quest", 12}});
    EXPECT_EQ(story(rescue).scene, 10);
    EXPECT_EQ(story(rescue).lastingScene, 12);
    EXPECT_FALSE(rescue.visible("Canvas/Story"));
    rescue.frames(40);
    EXPECT_EQ(rescue.text("Canvas/Story"), "");
    EXPECT_TRUE(rescue.shown("Actors/Shot10"));
    EXPECT_FALSE(rescue.shown("Actors/Shot0"));
}

TEST(StoryScene, TheLineIsTypedAtItsShotsPaceAndTheActorsWalk) {
    Screen s("CutScene", {{"Quest", 0}});
    // Shot 0 lasts 7 s: a letter every 0.05 s, the whole line well before the shot ends.
    const float startX = s.at("Actors/Shot0/Leopard").transform().position().x;
    s.frames(100, 0.01f); // 1 s, in frames finer than the letters
    const std::size_t typed = s.text("Canvas/Story").size();
    // 1 s at 0.05 s a letter is 20 letters, give or take one for rounding.
    EXPECT_GE(typed, 19u);
    EXPECT_LE(typed, 21u);
    EXPECT_GT(s.at("Actors/Shot0/Leopard").transform().position().x, startX + 0.9f);
    s.frames(16 * 5);
    EXPECT_EQ(s.text("Canvas/Story"), game::StoryScene::storyText(0));
}

TEST(StoryScene, SkipAtAnyShotAndTheEndBothLeaveForTheLevel) {
    for (int shot : {0, 3, 9}) {
        Screen s("CutScene", {{"Quest", 0}});
        while (story(s).scene < shot) {
            s.frames(8);
        }
        s.tap("Canvas/Skip");
        s.frames(1);
        EXPECT_EQ(s.scene(), "Loading") << shot;
        EXPECT_EQ(s.store.getString(keys::Scene), "MainScene") << shot;
    }
    Screen whole("CutScene", {{"Quest", 12}});
    // The rescue story: its shots, then 2 s, then the level.
    float length = 2.0f;
    for (int shot = 10; shot <= 12; ++shot) {
        length += story(whole).SceneNum[static_cast<std::size_t>(shot)].time;
    }
    // Stops about a quarter of a second short of the end; the 8 frames after the check go about a
    // quarter past it.
    whole.frames(static_cast<int>(length * 16.0f) - 4);
    EXPECT_EQ(whole.scene(), "CutScene");
    whole.frames(8);
    EXPECT_EQ(whole.scene(), "Loading");
}

} // namespace
