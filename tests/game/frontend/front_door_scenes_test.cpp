// The real "MainMenu" and "Loading" scenes, run headless through the buttons a player presses.
#include "engine/audio/audio_source.h"
#include "engine/content/scene_manager.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/services/recording_platform.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/mainmenu.h"
#include "game/frontend/menu_focus.h"
#include "game/state/class_wide.h"
#include "game/state/keys.h"
#include "game/state/local_services.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace keys = game::keys;

// The runtime and the services use the store and the platform through pointers or references, so
// those two are declared first. Members are destroyed in reverse order, which takes the services
// down before the runtime and the runtime before what it points to.
struct FrontDoor : testing::Test {
    engine::MemorySettingsStore store;
    engine::RecordingPlatform platform;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<game::LocalServices> services;

    FrontDoor() {
        // Static fields such as mainmenu::BgSound outlive a runtime. The reset runs before the
        // runtime is built and again in the destructor, so that a test which mutes the music does
        // not affect the next one.
        game::resetClassWideFields();
        engine::RuntimeOptions options;
        options.settings = &store;
        runtime = std::make_unique<engine::Runtime>(options);
        services = std::make_unique<game::LocalServices>(runtime->world(), store,
                                                         std::filesystem::temp_directory_path() /
                                                             "prowl_front_door_events.jsonl");
        runtime->world().services().provide<engine::Platform>(&platform);
    }
    ~FrontDoor() override { game::resetClassWideFields(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->frame(1.0f / 60.0f);
        }
    }
    engine::GameObject& object(const std::string& path) {
        auto* o = runtime->world().findByPath(path);
        if (!o) {
            ADD_FAILURE() << "no " << path;
            static engine::GameObject* none = nullptr;
            return *none;
        }
        return *o;
    }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    // This reads the Canvas component's own switch, which is a different question from shown(),
    // where the object and its parents must be active.
    bool layerOn(const std::string& path) {
        return object(path).getComponent<engine::Canvas>()->enabled();
    }
    // The click goes straight to the Button without any hit test, so the shown() check is what
    // stops a test from pressing a hidden button. A failed ASSERT leaves only this helper, not the
    // test that called it. The frame afterwards lets the press take effect.
    void press(const std::string& path) {
        ASSERT_TRUE(shown(path)) << path;
        object(path).getComponent<engine::Button>()->click();
        frames(1);
    }
    std::string text(const std::string& path) {
        return object(path).getComponent<engine::Text>()->text;
    }
    // The menu after the consent (when asked) and the timed bar.
    // A key down in one frame and up in the next, through the runtime's input feed as the
    // window's events would.
    void key(const std::string& name) {
        // The feed runs once per frame: the first call presses the key and sets the flag, the
        // second releases it. The lambda holds a reference to this local, so the feed has to be
        // cleared before the function returns.
        bool down = false;
        runtime->setInputFeed([&](engine::Input& input) {
            down ? input.releaseKey(name) : input.pressKey(name);
            down = true;
        });
        frames(2);
        runtime->setInputFeed(nullptr);
    }
    void openMenu() {
        // Leaves the test on a usable menu: it accepts the consent only if the store has not
        // recorded it, then runs 110 frames, about 1.8 seconds, to get past the timed bar.
        ASSERT_TRUE(runtime->scenes().loadNow("MainMenu"));
        frames(2);
        if (shown("Consent")) {
            press("Consent/Back/Frame/Accept");
        }
        frames(110);
        ASSERT_TRUE(layerOn("MenuCanvas"));
        // The backdrop (the valley and its camera) is read on a worker.
        for (int i = 0; i < 5000 && !runtime->world().find("Main Camera"); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(runtime->world().find("Main Camera"));
    }
};

TEST_F(FrontDoor, AFreshStoreShowsConsentThenTheBarThenTheMenu) {
    ASSERT_TRUE(runtime->scenes().loadNow("MainMenu"));
    frames(5);
    EXPECT_TRUE(shown("Consent"));
    EXPECT_FALSE(layerOn("MenuCanvas"));
    EXPECT_FALSE(shown("LoadingCanvas")) << "the bar waits for the consent";
    press("Consent/Back/Frame/Accept");
    EXPECT_EQ(store.getInt(keys::PrivacyPolicy), 1);
    EXPECT_FALSE(shown("Consent"));
    // With the frame inside press(), this is about 0.85 seconds after the consent. The bar is
    // checked against wide limits around the middle, so a small change of its duration does not
    // break the test; 60 more frames take it past its end.
    frames(50);
    EXPECT_TRUE(layerOn("LoadingCanvas"));
    const float half = object("LoadingCanvas/Back/Bar").getComponent<engine::Slider>()->value;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    EXPECT_FALSE(shown("MenuCanvas/MainPanel/DailyButton"));
    frames(60);
    EXPECT_FALSE(layerOn("LoadingCanvas"));
    EXPECT_TRUE(layerOn("MenuCanvas"));
    EXPECT_TRUE(shown("MenuCanvas/MainPanel/DailyButton"));
    EXPECT_TRUE(shown("TimedReward/Layer/ButtonDisplay/Button"));
    // The hand shows here because the fresh store has no MenuTutorial value; pressing Play stores
    // 1 there, and then the hand stays away.
    EXPECT_TRUE(shown("MenuCanvas/MainPanel/HandAnim"));
}

TEST_F(FrontDoor, MusicSwitchedOffInTheMenuMutesTheLevel) {
    openMenu();
    press("MenuCanvas/MainPanel/Soundbtn");
    EXPECT_FALSE(game::mainmenu::BgSound);
    EXPECT_TRUE(object("Main Camera").getComponent<engine::AudioSource>()->mute);
    EXPECT_EQ(object("MenuCanvas/MainPanel/Soundbtn/Icon").getComponent<engine::Image>()->sprite,
              "icon:music_off");
    store.setInt(keys::Tutorial, 1);
    // Loading the level directly skips the selection and loading screens. Its camera belongs to
    // the new scene, so the mute found on it must have been carried over from the choice made in
    // the menu.
    ASSERT_TRUE(runtime->scenes().loadNow("MainScene"));
    frames(3);
    auto* camera = runtime->world().findGameObjectWithTag("MainCamera");
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->getComponent<engine::AudioSource>()->mute);
}

TEST_F(FrontDoor, AResetThenTheReloadShowsTheConsentAndNoCoins) {
    // Each key gets a value that differs from its cleared state, so the checks at the end can tell
    // a real reset from keys that were never set.
    store.setInt(keys::PrivacyPolicy, 1);
    store.setInt(keys::TotalScore, 900);
    store.setInt(keys::Quest, 6);
    store.setString(keys::FreeModeLock, "unlocked");
    openMenu();
    EXPECT_EQ(text("MenuCanvas/MainPanel/Coins/ScoreTxt"), "900");
    press("MenuCanvas/MainPanel/Resetbutton");
    EXPECT_TRUE(shown("MenuCanvas/ResetPanel"));
    EXPECT_FALSE(shown("MenuCanvas/MainPanel"));
    press("MenuCanvas/ResetPanel/Frame/Yes");
    // These frames let the menu scene load again. The consent returns because PrivacyPolicy is
    // back to 0, and the coin text is read from the reloaded menu.
    frames(3);
    EXPECT_TRUE(shown("Consent"));
    EXPECT_EQ(text("MenuCanvas/MainPanel/Coins/ScoreTxt"), "0");
    EXPECT_EQ(store.getInt(keys::TotalScore), 0);
    EXPECT_EQ(store.getInt(keys::Quest), 0);
    EXPECT_EQ(store.getInt(keys::PrivacyPolicy), 0);
    // The lock key has to be gone from the store, not merely set to an empty string.
    EXPECT_FALSE(store.has(keys::FreeModeLock));
}

TEST_F(FrontDoor, ResetShowRevealsTheButtonsAndKeepsTheSave) {
    store.setInt(keys::PrivacyPolicy, 1);
    store.setInt(keys::TotalScore, 450);
    openMenu();
    // Hiding the button first makes the effect of ResetShow visible. The coins and the consent are
    // checked afterwards because this call must not erase anything, unlike the Yes button of the
    // reset panel.
    object("MenuCanvas/MainPanel/Resetbutton").setActive(false);
    runtime->world().findObjectOfType<game::mainmenu>()->ResetShow();
    EXPECT_TRUE(shown("MenuCanvas/MainPanel/Resetbutton"));
    EXPECT_TRUE(shown("MenuCanvas/MainPanel/Exitbutton"));
    EXPECT_EQ(store.getInt(keys::TotalScore), 450);
    EXPECT_EQ(store.getInt(keys::PrivacyPolicy), 1);
}

TEST_F(FrontDoor, PlayGoesThroughTheSelectionAndTheLoadingScreenWithABarThatOnlyMovesOn) {
    store.setInt(keys::PrivacyPolicy, 1);
    openMenu();
    press("MenuCanvas/MainPanel/Playbutton");
    EXPECT_EQ(store.getInt(keys::MenuTutorial), 1);
    // The menu leads to the coat and mode choice, whose Play opens the loading screen.
    frames(2);
    ASSERT_EQ(runtime->scenes().activeScene(), "InappPurchase");
    // Without a window the level is quick enough to load within one frame of the static
    // loading screen: slices as short as an animated screen's show its bar's steps.
    engine::LoadBudget budget = runtime->scenes().loadBudget();
    budget.staticMilliseconds = budget.milliseconds;
    runtime->scenes().setLoadBudget(budget);
    press("Canvas/Play");
    std::vector<int> shownPercent;
    // The file is read on a worker: frames are paced a little, as a screen paces them.
    for (int i = 0; i < 5000 && runtime->scenes().activeScene() != "MainScene"; ++i) {
        frames(1);
        // The scene can change during the frame, so it is checked again before the percent text is
        // read; the text exists only on the loading screen.
        if (runtime->scenes().activeScene() == "Loading") {
            // std::stoi stops at the first character that is not a digit, so a sign after the
            // number does no harm.
            shownPercent.push_back(std::stoi(text("LoadingCanvas/Back/Percent")));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(runtime->scenes().activeScene(), "MainScene");
    ASSERT_GE(shownPercent.size(), 3u);
    EXPECT_EQ(shownPercent.back(), 100);
    // Counting changes is enough to count distinct values, because the bar is also required never
    // to go back: 0, 40, 40, 100 has two changes and so three values.
    int distinct = 1;
    for (std::size_t i = 1; i < shownPercent.size(); ++i) {
        EXPECT_GE(shownPercent[i], shownPercent[i - 1]) << "the bar went back";
        distinct += shownPercent[i] != shownPercent[i - 1] ? 1 : 0;
    }
    EXPECT_GE(distinct, 3) << "the bar jumped straight to its end";
}

TEST_F(FrontDoor, ThePointingHandIsGoneOncePlayHasBeenPressed) {
    store.setInt(keys::PrivacyPolicy, 1);
    store.setInt(keys::MenuTutorial, 1);
    openMenu();
    EXPECT_FALSE(shown("MenuCanvas/MainPanel/HandAnim"));
}

} // namespace

namespace {

TEST_F(FrontDoor, KeysMoveTheFocusPressTheButtonAndGoBack) {
    store.setInt(keys::PrivacyPolicy, 1);
    openMenu();
    auto* focus = object("MenuCanvas/MainPanel").getComponent<game::MenuFocus>();
    const auto focused = [&] {
        return focus->focused() ? focus->focused()->gameObject().name() : "";
    };
    key("Right"); // the first press only shows where the focus is
    EXPECT_EQ(focused(), "Playbutton");
    key("Down");
    const std::string below = focused();
    EXPECT_NE(below, "Playbutton");
    key("Left");
    EXPECT_NE(focused(), below);
    key("Up");
    EXPECT_EQ(focused(), "Playbutton");
    key("Escape");
    EXPECT_TRUE(shown("MenuCanvas/ExitScreen")) << "back on the main panel asks to exit";
    // With the exit screen open, the second Escape has to close it and not be taken by the main
    // panel, which would ask to exit again. The focus is then back on Play, so Return presses that
    // button and the quit count stays 0.
    key("Right");
    key("Escape");
    EXPECT_FALSE(shown("MenuCanvas/ExitScreen")) << "the exit screen's own back wins";
    key("Return");
    EXPECT_EQ(store.getInt(keys::MenuTutorial), 1) << "Enter pressed Play";
    EXPECT_EQ(platform.quits, 0);
}

TEST(MenuFocusPick, ArrowsChooseTheNearestButtonThatWay) {
    // A row of three and Play above the middle one, in screen pixels (+Y down).
    const std::vector<engine::Vec2> at{{100, 500}, {300, 500}, {500, 500}, {300, 300}};
    struct Case {
        std::size_t from;
        engine::Vec2 direction;
        std::size_t to;
    };
    // Case 2 has nothing further right and stays where it is. Going up from 0 reaches 3 although
    // it is also 200 pixels to the side. Going down from 3 takes 1, which is 200 pixels straight
    // below, over the corners at about 283. Going left from 3 skips 1, which is not to the left at
    // all, and lands on 0.
    for (const Case c :
         {Case{0, {1, 0}, 1}, Case{1, {1, 0}, 2}, Case{2, {1, 0}, 2}, Case{1, {0, -1}, 3},
          Case{0, {0, -1}, 3}, Case{3, {0, 1}, 1}, Case{3, {-1, 0}, 0}}) {
        EXPECT_EQ(game::MenuFocus::pick(at, c.from, c.direction), c.to) << c.from;
    }
}

} // namespace

namespace {

TEST_F(FrontDoor, TheOptionsPanelWorksWithKeysOverTheMenu) {
    store.setInt(keys::PrivacyPolicy, 1);
    openMenu();
    auto* menu = object("MenuCanvas/MainPanel").getComponent<game::MenuFocus>();
    key("Right");
    // The walk up is limited to four presses, so a changed layout ends in the failed assertions
    // below and not in an endless loop.
    for (int i = 0;
         i < 4 && menu->focused() && menu->focused()->gameObject().name() != "OptionsButton"; ++i) {
        key("Up");
    }
    ASSERT_TRUE(menu->focused());
    ASSERT_EQ(menu->focused()->gameObject().name(), "OptionsButton");
    key("Return");
    const std::string panel = "OptionsLayer/Options/Panel";
    ASSERT_TRUE(shown(panel));
    key("Down"); // shows the focus on the first control
    key("Return");
    // The test stores no look speed itself, so 75 is the result of a single press of minus from
    // the starting value.
    EXPECT_EQ(store.getInt(keys::LookSensitivity), 75) << "Enter pressed look speed minus";
    // One Escape must be used by the top panel alone. If the menu below also handled it, the exit
    // screen would open in the same press.
    key("Escape");
    EXPECT_FALSE(shown(panel));
    EXPECT_FALSE(shown("MenuCanvas/ExitScreen")) << "Esc closed the options only";
    EXPECT_TRUE(layerOn("MenuCanvas"));
}

} // namespace
