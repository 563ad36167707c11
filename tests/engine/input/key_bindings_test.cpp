#include "engine/input/key_bindings.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using namespace engine;

namespace {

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
    const std::map<std::string, std::string, std::less<>> store{
        {"Keys.Jump", "J, Space"},
        {"Keys.Vertical+", "I"},
        {"Keys.Fire1", "Left Ctrl,Nope"},
        {"Keys.Sprint", "  "},
    };
    InputMap map = InputMap::defaults();
    const InputMap defaults = InputMap::defaults();
    std::vector<std::string> problems;
    applyStoredKeys(
        map,
        [&](std::string_view key) {
            const auto it = store.find(key);
            return it == store.end() ? std::string() : it->second;
        },
        problems);
    EXPECT_EQ(button(map, "Jump").keys, (Keys{"J", "Space"}));
    EXPECT_EQ(axis(map, "Vertical").positiveKeys, (Keys{"I"}));
    EXPECT_EQ(axis(map, "Vertical").negativeKeys, axis(defaults, "Vertical").negativeKeys);
    EXPECT_EQ(button(map, "Fire1").keys, button(defaults, "Fire1").keys) << "a bad name";
    EXPECT_EQ(button(map, "Sprint").keys, button(defaults, "Sprint").keys) << "blank";
    EXPECT_EQ(button(map, "Jump").buttons, button(defaults, "Jump").buttons) << "pads stay";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front(), "Keys.Fire1: no key named 'Nope'; the default stays");
}

} // namespace
