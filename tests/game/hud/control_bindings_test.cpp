// Remapping a key or pad button: the chosen action takes it, an action that had it swaps.
#include "engine/input/key_bindings.h"
#include "engine/settings/memory_settings_store.h"
#include "game/hud/control_bindings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using game::ControlBindings;
using Keys = std::vector<std::string>;
using B = engine::GamepadButton;

const ControlBindings kPage({"Vertical+", "Vertical-", "Jump", "Fire1", "Sprint", "Run"});

TEST(ControlBindings, AKeyTakenFromAnotherActionSwapsWithTheChosenOnesOld) {
    struct Case {
        const char* action;
        const char* key;
        Keys mine;
        const char* other;
        Keys theirs;
        const char* clash;
        const char* gaveBack;
    };
    const Case cases[] = {
        // Free key: the first key is replaced, the rest stay.
        {"Vertical+", "I", {"I", "Up"}, "Jump", {"Space"}, "", ""},
        // Swap: Jump's Space goes to Bite in place of its Left Ctrl.
        {"Jump", "Left Ctrl", {"Left Ctrl"}, "Fire1", {"Space", "Right Ctrl"}, "Fire1", "Space"},
        // A second key of another action, named in another spelling.
        {"Jump", "up", {"up"}, "Vertical+", {"W", "Space"}, "Vertical+", "Space"},
        // The action's own second key moves to the front.
        {"Sprint", "Right Shift", {"Right Shift"}, "Jump", {"Space"}, "", ""},
        // Already first: nothing changes.
        {"Jump", "Space", {"Space"}, "Fire1", {"Left Ctrl", "Right Ctrl"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " <- " + c.key);
        engine::MemorySettingsStore store;
        const auto r = kPage.assignKey(store, c.action, c.key);
        const auto map = ControlBindings::current(store);
        EXPECT_EQ(ControlBindings::keysOf(map, c.action), c.mine);
        EXPECT_EQ(ControlBindings::keysOf(map, c.other), c.theirs);
        EXPECT_EQ(r.clashWith, c.clash);
        EXPECT_EQ(r.gaveBack, c.gaveBack);
    }
}

TEST(ControlBindings, PadButtonsSwapTooAndAnEmptiedListStaysEmpty) {
    engine::MemorySettingsStore store;
    auto r = kPage.assignPad(store, "Jump", B::RightShoulder);
    auto map = ControlBindings::current(store);
    EXPECT_EQ(ControlBindings::padOf(map, "Jump"), (std::vector<B>{B::RightShoulder}));
    EXPECT_EQ(ControlBindings::padOf(map, "Run"), (std::vector<B>{B::South}));
    EXPECT_EQ(r.clashWith, "Run");
    EXPECT_EQ(store.getString("Pad.Jump"), "RightShoulder");

    // Sprint's two pad buttons taken by an action with none to give: Sprint ends with none,
    // which must not read back as its defaults.
    const ControlBindings withDodge({"Sprint", "Dodge"});
    for (const B taken : {B::LeftStick, B::LeftShoulder}) {
        store.setString("Pad.Dodge", "none");
        r = withDodge.assignPad(store, "Dodge", taken);
        EXPECT_EQ(r.clashWith, "Sprint");
        EXPECT_EQ(r.gaveBack, "");
    }
    map = ControlBindings::current(store);
    EXPECT_TRUE(ControlBindings::padOf(map, "Sprint").empty());
    EXPECT_EQ(ControlBindings::padOf(map, "Dodge"), (std::vector<B>{B::LeftShoulder}));

    kPage.restoreDefaults(store);
    withDodge.restoreDefaults(store);
    map = ControlBindings::current(store);
    EXPECT_EQ(ControlBindings::padOf(map, "Jump"), (std::vector<B>{B::South}));
    EXPECT_EQ(ControlBindings::padOf(map, "Sprint"),
              (std::vector<B>{B::LeftShoulder, B::LeftStick}));
    EXPECT_TRUE(store.keys().empty());
}

} // namespace
