#pragma once

#include "engine/input/gamepad.h"
#include "engine/input/input_map.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
class World;
} // namespace engine

namespace game {

// The player's bindings as the controls page edits them. An action is an input button ("Jump")
// or one direction of an axis ("Vertical+"); its keys are stored under "Keys.<action>" and its
// pad buttons under "Pad.<action>" (engine/input/key_bindings.h reads them back).
class ControlBindings {
public:
    // The actions the page lists; a clash is looked for among these only.
    explicit ControlBindings(std::vector<std::string> actions);

    // The bindings in play: the defaults with the stored remapping over them.
    static engine::InputMap current(const engine::SettingsStore& store);
    static std::vector<std::string> keysOf(const engine::InputMap& map, std::string_view action);
    static std::vector<engine::GamepadButton> padOf(const engine::InputMap& map,
                                                    std::string_view action);
    // Whether the action names a button or an axis direction of the map.
    static bool known(const engine::InputMap& map, std::string_view action);

    // What a new binding did: the action that had the key or button before (empty when none)
    // and what that action was given in its place (empty when it had nothing to give).
    struct Result {
        bool changed = false;
        std::string clashWith;
        std::string gaveBack;
    };
    // Makes `key` the action's first key (its other keys stay). When another listed action had
    // it, the two swap: that one takes this action's old first key.
    Result assignKey(engine::SettingsStore& store, std::string_view action,
                     const std::string& key) const;
    Result assignPad(engine::SettingsStore& store, std::string_view action,
                     engine::GamepadButton button) const;
    // Forgets every stored binding of the listed actions.
    void restoreDefaults(engine::SettingsStore& store) const;

    // Puts the stored bindings into the world's input at once.
    static void apply(engine::World& world);

private:
    std::vector<std::string> actions_;
};

} // namespace game
