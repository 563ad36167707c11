// The no-connection notice over the real menu: its "Play offline" button, pressed by mouse, by
// finger or by keys, turns the offline pause off for good and lets the game run.
#include "engine/content/scene_manager.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/services/recording_platform.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/state/class_wide.h"
#include "game/state/keys.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const std::string kButton = "ConnectionGuard/NoInternet/Back/Frame/PlayOffline";

// A plain struct instead of a test fixture, so that the loop below can build and destroy a
// complete game for each way of pressing.
struct OfflineMenu {
    engine::MemorySettingsStore store;
    engine::RecordingPlatform platform;
    std::unique_ptr<engine::Runtime> runtime;

    OfflineMenu() {
        game::resetClassWideFields();
        // The consent is recorded in advance so that it does not come up over the menu together
        // with the notice.
        store.setInt(game::keys::PrivacyPolicy, 1);
        // The platform is offline before it is provided and before the scene loads, so the menu
        // never sees a connection.
        platform.isOnline = false;
        engine::RuntimeOptions options;
        options.settings = &store;
        runtime = std::make_unique<engine::Runtime>(options);
        runtime->world().services().provide<engine::Platform>(&platform);
        EXPECT_TRUE(runtime->scenes().loadNow("MainMenu"));
        frames(3);
    }
    ~OfflineMenu() {
        // The runtime goes first, while the store and the platform it points to still exist; only
        // then are the static fields reset, with no running game left to change them.
        runtime.reset();
        game::resetClassWideFields();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->frame(1.0f / 60.0f);
        }
    }
    engine::World& world() { return runtime->world(); }
    // An object that does not exist counts as not shown, so this works before and after the notice
    // is there.
    bool noticeShown() {
        auto* o = world().findByPath("ConnectionGuard/NoInternet");
        return o && o->activeInHierarchy();
    }
    // The input is fed for exactly one frame. The stored lambda refers to the caller's function,
    // so it is removed before that goes out of scope.
    template <class F> void frameWith(F&& feed) {
        runtime->setInputFeed([&](engine::Input& in) { feed(in); });
        frames(1);
        runtime->setInputFeed(nullptr);
    }
    // The middle of the laid-out button; none when it is not on screen.
    std::optional<engine::Vec2> buttonMiddle() {
        auto* ui = engine::UiSystem::of(world());
        auto* o = world().findByPath(kButton);
        const auto r = ui && o ? ui->screenRect(*o) : std::nullopt;
        if (!r) {
            return std::nullopt;
        }
        return engine::Vec2{r->x + r->width / 2.0f, r->y + r->height / 2.0f};
    }
    void key(const std::string& name) {
        // Press and release fall in separate frames, so the game sees the key held for one frame
        // before it goes up.
        frameWith([&](engine::Input& in) { in.pressKey(name); });
        frameWith([&](engine::Input& in) { in.releaseKey(name); });
    }
};

TEST(OfflineNotice, PlayOfflineByMouseFingerOrKeysStoresTheChoiceAndResumes) {
    struct Case {
        const char* how;
        std::function<void(OfflineMenu&, engine::Vec2)> press;
    };
    const Case cases[] = {
        {"mouse",
         [](OfflineMenu& m, engine::Vec2 p) {
             m.frameWith([&](engine::Input& in) {
                 in.movePointer(p);
                 in.pointerDown(0);
             });
             m.frameWith([&](engine::Input& in) { in.pointerUp(0); });
         }},
        {"finger",
         [](OfflineMenu& m, engine::Vec2 p) {
             // The same finger number is used for both events, so the release belongs to the touch
             // that began on the button.
             m.frameWith([&](engine::Input& in) { in.touchDown(7, p); });
             m.frameWith([&](engine::Input& in) { in.touchUp(7, p); });
         }},
        {"keys",
         [](OfflineMenu& m, engine::Vec2) {
             m.key("Down"); // shows the focus, on the notice's button over the menu's
             m.key("Return");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The choice is kept in the store, so reusing one menu would let the first case hide the
        // notice from the next two.
        OfflineMenu menu;
        ASSERT_TRUE(menu.noticeShown());
        const auto middle = menu.buttonMiddle();
        ASSERT_TRUE(middle) << "the button is not on screen";
        // The offline pause is a time scale of 0, so the press has to work while game time stands
        // still. The scale of 1 at the end shows that the game runs again.
        ASSERT_EQ(menu.world().time().timeScale, 0.0f);
        c.press(menu, *middle);
        menu.frames(1);
        EXPECT_EQ(menu.store.getInt(game::keys::OfflineOk), 1);
        EXPECT_FALSE(menu.noticeShown());
        EXPECT_EQ(menu.world().time().timeScale, 1.0f);
    }
}

} // namespace
