// The options panel over the level's pause menu, worked through real taps and keys: each
// control stores its setting and the game applies it.
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/hud/gui_functions.h"
#include "game/player/cfpp_rotate.h"
#include "game/player/player_input_controller_c.h"
#include "game/quest/level_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using quest_test::Level;

// Runs a loaded level and works it through the input feed, so that taps pass through the same
// layout and hit testing as a player's. An ASSERT inside these helpers leaves the helper alone;
// the calling test carries on with the failure recorded.
struct OptionsOverPause : testing::Test {
    Level level{{{"Tutorial", 1}, {"Quest", 4}}};

    float timeScale() { return level.world().time().timeScale; }
    engine::Mixer& mixer() { return level.world().services().get<engine::AudioSystem>()->mixer(); }
    void escape() {
        level.frameWithKey("Escape");
        // One frame more after the key, so that what it opened or closed has settled before a test
        // looks at it.
        level.frame();
    }
    // A press and release in the middle of the laid-out button, as a finger would.
    void tap(std::string_view path) {
        auto* ui = engine::UiSystem::of(level.world());
        // The layout is brought up to date first, since a panel opened just now may not have its
        // final rectangle yet.
        ui->relayout();
        const auto rect = ui->screenRect(level.at(path));
        ASSERT_TRUE(rect) << path << " is not on screen";
        const engine::Vec2 middle{rect->x + rect->width / 2.0f, rect->y + rect->height / 2.0f};
        // Press and release need a frame each, or the interface would not see the button go down
        // and then up. The feed refers to down and middle by reference, so it is run within the
        // loop and cleared before these go out of scope.
        for (const bool down : {true, false}) {
            level.runtime->setInputFeed([&](engine::Input& in) {
                in.movePointer(middle);
                down ? in.pointerDown(0) : in.pointerUp(0);
            });
            level.frame();
        }
        level.runtime->setInputFeed(nullptr);
    }
    void paused() {
        level.seconds(4.0);
        // The info box is put away before Escape is sent, so that the key is left for the pause
        // menu.
        level.world().findObjectOfType<game::GUIFunctions>(true)->hideInfoBox();
        level.frame();
        escape();
        ASSERT_TRUE(level.visible("panels/pauseWindow"));
        tap("panels/pauseWindow/PauseOptionsButton");
        ASSERT_TRUE(level.visible("panels/Options/Panel"));
    }
};

// The cases run in order on one level and build on each other: a second tap on Effects/Less takes
// 90 to 80, and a second tap on Quality goes round from 2 to 0. Moving or dropping a case changes
// what the later ones must expect.
TEST_F(OptionsOverPause, EachControlStoresItsSettingAndTheGameAppliesIt) {
    paused();
    struct Case {
        const char* button;
        const char* key;
        int stored;
        const char* caption;
        std::string shows;
        // Left empty where just the stored value and the caption are checked; an empty function
        // tests as false and is skipped in the loop.
        std::function<void()> applied;
    };
    const std::string at = "panels/Options/Panel/";
    // The stored numbers are not always what the caption says: OfflineOk becomes 1 when the
    // caption for pausing offline turns to Off, as the two have opposite senses.
    const Case cases[] = {
        {"Look/More", "LookSensitivity", 125, "Look/Caption", "Look speed: 125%", {}},
        {"Music/Less", "MusicVolume", 90, "Music/Caption", "Music: 90%",
         [&] {
             // The stored 90 reaches the mixer as 0.9. The other volume is checked as well, so
             // that a control wired to both would fail.
             EXPECT_NEAR(mixer().musicVolume(), 0.9f, 1e-4f);
             EXPECT_NEAR(mixer().effectsVolume(), 1.0f, 1e-4f);
         }},
        {"Effects/Less", "EffectsVolume", 90, "Effects/Caption", "Effects: 90%", {}},
        {"Effects/Less", "EffectsVolume", 80, "Effects/Caption", "Effects: 80%",
         [&] {
             EXPECT_NEAR(mixer().effectsVolume(), 0.8f, 1e-4f);
             EXPECT_NEAR(mixer().musicVolume(), 0.9f, 1e-4f);
         }},
        {"Invert", "LookInvert", 1, "Invert/Text", "Invert look: On", {}},
        {"FullScreen", "FullScreen", 1, "FullScreen/Text", "Full screen: On", {}},
        {"Quality", "GraphicsQuality", 2, "Quality/Text", "Quality: High",
         [&] {
             EXPECT_EQ(level.world().services().get<engine::RenderSystem>()->quality(),
                       engine::RenderQuality::High);
         }},
        {"Quality", "GraphicsQuality", 0, "Quality/Text", "Quality: Low",
         [&] {
             EXPECT_EQ(level.world().services().get<engine::RenderSystem>()->quality(),
                       engine::RenderQuality::Low);
         }},
        {"OfflinePause", "OfflineOk", 1, "OfflinePause/Text", "Pause when offline: Off", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tap(at + c.button);
        level.frame();
        EXPECT_EQ(level.store.getInt(c.key), c.stored);
        EXPECT_EQ(level.text(at + c.caption), c.shows);
        if (c.applied) {
            c.applied();
        }
    }
}

// Both ways out must close a single layer: the pause menu stays and time stands still at 0. Each
// round opens the options again, which readies the next way out and the final tap. Just the last
// Escape, sent with the pause menu on top, lets time run at 1.
TEST_F(OptionsOverPause, ClosingReturnsToThePausedMenuByTapOrEscape) {
    paused();
    const std::function<void()> closers[] = {[&] { tap("panels/Options/Panel/Close"); },
                                             [&] { escape(); }};
    for (const auto& close : closers) {
        close();
        EXPECT_FALSE(level.visible("panels/Options/Panel"));
        EXPECT_TRUE(level.visible("panels/pauseWindow")) << "the key closed only the options";
        EXPECT_EQ(timeScale(), 0.0f);
        tap("panels/pauseWindow/PauseOptionsButton");
        EXPECT_TRUE(level.visible("panels/Options/Panel"));
    }
    tap("panels/Options/Panel/Close");
    escape();
    EXPECT_FALSE(level.visible("panels/pauseWindow"));
    EXPECT_EQ(timeScale(), 1.0f);
}

} // namespace

namespace {

using quest_test::Level;

// The controls page behind the options: choosing a row waits for the next key or pad button,
// the new binding drives the cat at once.
struct ControlsOverPause : OptionsOverPause {
    // The trailing slash lets tests append row names directly. The level is inherited, so each
    // test starts with its own store and the default bindings.
    const std::string page = "panels/Options/Controls/";
    game::PlayerInputControllerC& cat() {
        return *level.world().findObjectOfType<game::PlayerInputControllerC>();
    }
    void openControls() {
        paused();
        tap("panels/Options/Panel/ControlsButton");
        ASSERT_TRUE(level.visible(page + "Rows/Jump/Keys"));
        // The controls take the place of the options panel, so the latter must be gone while they
        // are shown; Escape later brings it back.
        ASSERT_FALSE(level.visible("panels/Options/Panel"));
    }
    // Held for one frame and let go on the next, so that code waiting for a fresh press sees one.
    // The button is captured by value, and the feed is cleared so that later frames do not repeat
    // the release.
    void padButton(engine::GamepadButton b) {
        level.runtime->setInputFeed([b](engine::Input& in) { in.setGamepadButton(b, true); });
        level.frame();
        level.runtime->setInputFeed([b](engine::Input& in) { in.setGamepadButton(b, false); });
        level.frame();
        level.runtime->setInputFeed(nullptr);
    }
    // Back to the game: the controls page, the options and the pause menu closed by Esc.
    void play() {
        escape();
        escape();
        escape();
        ASSERT_FALSE(level.visible("panels/pauseWindow"));
        ASSERT_EQ(timeScale(), 1.0f);
        level.seconds(1.0);
    }
    // Counts a jump just when alwJump goes from false to true across the press. A flag already set
    // gives false, so a cat still in its last jump cannot pass for one that answered the key.
    bool jumpsOn(const std::function<void()>& press) {
        const bool before = cat().alwJump;
        press();
        level.frame();
        const bool jumped = !before && cat().alwJump;
        // Time for the jump to end: the next call needs the flag to be false again before it can
        // see another one.
        level.seconds(1.0);
        return jumped;
    }
};

TEST_F(ControlsOverPause, ATappedRowTakesTheNextKeyAndPadButtonAndTheCatAnswersThem) {
    openControls();
    EXPECT_EQ(level.text(page + "Rows/Jump/Keys"), "Space");
    EXPECT_EQ(level.text(page + "Rows/Jump/Pad"), "A");
    tap(page + "Rows/Jump/Keys");
    // The dots stand in for the binding while the row waits for input.
    EXPECT_EQ(level.text(page + "Rows/Jump/Keys"), "...");
    level.frameWithKey("J");
    level.frame();
    EXPECT_EQ(level.store.getString("Keys.Jump"), "J");
    EXPECT_EQ(level.text(page + "Rows/Jump/Keys"), "J");
    EXPECT_TRUE(level.visible(page + "Rows/Jump/Keys")) << "the key closed nothing";

    // A pad button another action has: the two swap, and the page says so.
    tap(page + "Rows/Jump/Pad");
    padButton(engine::GamepadButton::RightShoulder);
    // The store keeps the engine's button names while the page shows short ones: RightShoulder
    // appears as RB and South as A. Jump had South, so after the swap Run holds it.
    EXPECT_EQ(level.store.getString("Pad.Jump"), "RightShoulder");
    EXPECT_EQ(level.store.getString("Pad.Run"), "South");
    EXPECT_EQ(level.text(page + "Rows/Run/Pad"), "A");
    EXPECT_EQ(level.text(page + "Status"), "RB was on Run / walk; Run / walk now has A.");

    play();
    EXPECT_TRUE(jumpsOn([&] { level.frameWithKey("J"); })) << "the new key";
    // Space was replaced, not joined by J, so it must no longer make the cat jump.
    EXPECT_FALSE(jumpsOn([&] { level.frameWithKey("Space"); })) << "the old key is free";
    EXPECT_TRUE(jumpsOn([&] { padButton(engine::GamepadButton::RightShoulder); })) << "new pad";
}

// Escape has two meanings here, tried in turn: with no row waiting it leaves the page, and during
// a wait it gives up the wait and is not taken as the new key.
TEST_F(ControlsOverPause, KeysWorkThePageEscCancelsAWaitThenGoesBackAndDefaultsRestore) {
    openControls();
    escape();
    ASSERT_TRUE(level.visible("panels/Options/Panel")) << "Esc went back to the options";
    tap("panels/Options/Panel/ControlsButton");
    level.frameWithKey("Down"); // shows the focus on the first row's keys
    level.frameWithKey("Return");
    EXPECT_EQ(level.text(page + "Rows/MoveForward/Keys"), "...");
    escape();
    EXPECT_TRUE(level.visible(page + "Rows/MoveForward/Keys")) << "Esc cancelled the wait only";
    EXPECT_EQ(level.text(page + "Rows/MoveForward/Keys"), "W / Up");
    // Giving up writes nothing, so the key is absent from the store and not saved with its default
    // value.
    EXPECT_FALSE(level.store.has("Keys.Vertical+"));
    // The focus is still on the same cell after the cancelled wait, so Return alone starts the
    // next one.
    level.frameWithKey("Return");
    level.frameWithKey("Down"); // taken as the key, not as a move of the focus
    level.frame();
    // A row holds two keys and the new one replaces the first: W / Up becomes Down,Up. Down
    // belonged to the opposite row, S / Down, which receives W in its place and becomes S,W. No
    // key ends up on both rows.
    EXPECT_EQ(level.store.getString("Keys.Vertical+"), "Down,Up");
    EXPECT_EQ(level.store.getString("Keys.Vertical-"), "S,W") << "W took the place of Down";

    // The pad's Back cancels a wait for a pad button.
    tap(page + "Rows/Jump/Pad");
    padButton(engine::GamepadButton::Back);
    EXPECT_FALSE(level.store.has("Pad.Jump"));
    EXPECT_EQ(level.text(page + "Rows/Jump/Pad"), "A");
    EXPECT_EQ(level.text(page + "Status"), "Unchanged.");

    tap(page + "Defaults");
    // Defaults removes the stored entry instead of saving the default keys, so a missing entry is
    // what stands for the default.
    EXPECT_FALSE(level.store.has("Keys.Vertical+"));
    EXPECT_EQ(level.text(page + "Rows/MoveBack/Keys"), "S / Down");
    auto* input = level.world().services().get<engine::Input>();
    level.runtime->setInputFeed([](engine::Input& in) { in.pressKey("W"); });
    level.frame();
    EXPECT_GT(input->getAxisRaw("Vertical"), 0.0f) << "the defaults are in play again";
    level.runtime->setInputFeed(nullptr);
    // The feed just presses W, so the key has to be let go by hand. Clearing the feed comes first,
    // or the next frame would press it again.
    input->releaseKey("W");
    escape();
    EXPECT_TRUE(level.visible("panels/Options/Panel"));
}

} // namespace

namespace {

// Uses the default bindings, X and the pad's East button, without opening the controls page. The
// button is hidden and shown by hand, so the result depends on its visibility and not on prey
// being near.
TEST_F(ControlsOverPause, TheInteractKeyOrPadButtonPressesTheEatButtonOnlyWhileItIsShown) {
    level.seconds(4.0);
    level.world().findObjectOfType<game::GUIFunctions>(true)->hideInfoBox();
    const std::function<void()> presses[] = {[&] { level.frameWithKey("X"); },
                                             [&] { padButton(engine::GamepadButton::East); }};
    for (const auto& press : presses) {
        level.at("canvas/EatButton").setActive(false);
        press();
        EXPECT_FALSE(cat().eat) << "no eat button on screen";
        level.at("canvas/EatButton").setActive(true);
        press();
        EXPECT_TRUE(cat().eat);
        // Cleared for the second round; a flag left over from the key would make the pad's check
        // with the hidden button fail.
        cat().eat = false;
    }
}

} // namespace

namespace {

TEST_F(ControlsOverPause, ALookKeyChosenOnThePageTurnsTheCamera) {
    openControls();
    // A dash marks a row without keys, so this test begins with an empty binding, where the
    // earlier ones replaced a key.
    EXPECT_EQ(level.text(page + "Rows/LookRight/Keys"), "-") << "no look keys by default";
    tap(page + "Rows/LookRight/Keys");
    level.frameWithKey("L");
    level.frame();
    // Looking right is stored as the positive half of the Look axis, in the same way as Vertical+
    // for moving forward.
    EXPECT_EQ(level.store.getString("Keys.Look+"), "L");
    play();
    auto* rig = level.world().findObjectOfType<game::CFPPRotate>();
    ASSERT_TRUE(rig);
    // Taken after play has closed the menus and let a second pass, so that just the half second
    // with L held counts towards the turn.
    const float before = rig->heading();
    level.runtime->setInputFeed([](engine::Input& in) { in.pressKey("L"); });
    level.seconds(0.5);
    level.runtime->setInputFeed(nullptr);
    level.runtime->input().releaseKey("L");
    EXPECT_GT(std::abs(rig->heading() - before), 5.0f) << "held L turned the view";
}

} // namespace
