/*
 * Checks how stored text lists replace the default key and pad bindings, and that lists written by
 * joinNames read back unchanged. The code under test asks for each entry through a lookup
 * function, here backed by a map, and adds what it cannot use to a list of problems.
 */
#include "engine/input/key_bindings.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using namespace engine;

namespace {

// Returns a reference into the map passed in, which must outlive it. A missing name throws, so the
// test fails with that name in the message.
const ButtonBinding& button(const InputMap& m, const std::string& name) {
    for (const auto& b : m.buttons) {
        if (b.name == name) {
            return b;
        }
    }
    throw std::runtime_error("no button " + name);
}

const AxisBinding& axis(const InputMap& m, const std::string& name) {
    for (const auto& a : m.axes) {
        if (a.name == name) {
            return a;
        }
    }
    throw std::runtime_error("no axis " + name);
}

TEST(StoredKeys, RemappedKeysReplaceTheDefaultsAndBadListsKeepThem) {
    using Keys = std::vector<std::string>;
    // Keys and pad buttons have separate entries, and an axis has one for each direction, marked +
    // or -. The transparent std::less<> lets find take a string_view without making a string.
    const std::map<std::string, std::string, std::less<>> store{
        {"Keys.Jump", "J, Space"},          {"Keys.Vertical+", "I"},
        {"Keys.Fire1", "Left Ctrl,Nope"},   {"Keys.Sprint", "  "},
        {"Pad.Run", "north, LeftShoulder"}, {"Pad.Horizontal-", "West"},
        {"Pad.Dodge", "Triangle"},
    };
    InputMap map = InputMap::defaults();
    // An untouched second copy, to show which bindings stayed as they were.
    const InputMap defaults = InputMap::defaults();
    std::vector<std::string> problems;
    applyStoredBindings(
        map,
        [&](std::string_view key) {
            const auto it = store.find(key);
            // An entry that is not stored reads as an empty string, which leaves the default in
            // place and is not a problem.
            return it == store.end() ? std::string() : it->second;
        },
        problems);
    EXPECT_EQ(button(map, "Jump").keys, (Keys{"J", "Space"}));
    EXPECT_EQ(axis(map, "Vertical").positiveKeys, (Keys{"I"}));
    EXPECT_EQ(axis(map, "Vertical").negativeKeys, axis(defaults, "Vertical").negativeKeys);
    // One bad name rejects the whole list: Left Ctrl is valid, but it is not applied without Nope.
    EXPECT_EQ(button(map, "Fire1").keys, button(defaults, "Fire1").keys) << "a bad name";
    EXPECT_EQ(button(map, "Sprint").keys, button(defaults, "Sprint").keys) << "blank";
    EXPECT_EQ(button(map, "Jump").buttons, button(defaults, "Jump").buttons) << "pads stay";
    using Pad = std::vector<GamepadButton>;
    EXPECT_EQ(button(map, "Run").buttons, (Pad{GamepadButton::North, GamepadButton::LeftShoulder}));
    EXPECT_EQ(button(map, "Run").keys, button(defaults, "Run").keys) << "keys stay";
    EXPECT_EQ(axis(map, "Horizontal").negativeButtons, (Pad{GamepadButton::West}));
    EXPECT_EQ(axis(map, "Horizontal").positiveButtons,
              axis(defaults, "Horizontal").positiveButtons);
    EXPECT_EQ(button(map, "Dodge").buttons, button(defaults, "Dodge").buttons) << "a bad name";
    // The blank Sprint entry is not reported, and the messages come with keys before pads.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "Keys.Fire1: no key named 'Nope'; the default stays",
                            "Pad.Dodge: no pad button named 'Triangle'; the default stays"}));
}

TEST(StoredKeys, ListsAreStoredAsTheNamesTheyAreReadBackFrom) {
    const std::vector<GamepadButton> pad{GamepadButton::DpadLeft, GamepadButton::RightTrigger};
    // Left Shift contains a space, so the list has to be split at commas and not at spaces.
    const std::map<std::string, std::string, std::less<>> store{
        {"Pad.Jump", joinNames(pad)},
        {"Keys.Jump", joinNames(std::vector<std::string>{"J", "Left Shift"})}};
    std::vector<std::string> problems;
    const InputMap map = storedInputMap(
        [&](std::string_view key) {
            const auto it = store.find(key);
            return it == store.end() ? std::string() : it->second;
        },
        problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(button(map, "Jump").buttons, pad);
    EXPECT_EQ(button(map, "Jump").keys, (std::vector<std::string>{"J", "Left Shift"}));
}

} // namespace
