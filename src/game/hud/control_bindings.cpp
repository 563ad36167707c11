/*
 * Looks up, swaps and stores the keys and pad buttons of the listed actions. An assignment builds
 * a fresh map from the settings, lets rebind change that local map, and writes back only the lists
 * that changed. The live input does not see any of this until apply builds the map again and hands
 * it over, so a caller has to follow a change with apply. Keys and pad buttons go through the same
 * template and differ only in the list function and the sameKey and shown overloads.
 */
#include "game/hud/control_bindings.h"

#include "engine/core/world.h"
#include "engine/input/gamepad_names.h"
#include "engine/input/input.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_names.h"
#include "engine/settings/settings_store.h"

#include <algorithm>

namespace game {

namespace {

// The action's button, or the axis and which of its two directions.
struct Place {
    // At most one of the two pointers is set, and both are null for an unknown action. They point
    // into the map that was searched, so they must not outlive it.
    engine::ButtonBinding* button = nullptr;
    engine::AxisBinding* axis = nullptr;
    bool positive = true;
};

// Buttons are tried first, by the full name, so a button whose own name ends in + or - wins over
// an axis. "Vertical+" otherwise becomes the axis "Vertical" with positive true.
Place placeOf(engine::InputMap& map, std::string_view action) {
    for (auto& b : map.buttons) {
        if (b.name == action) {
            return {&b, nullptr, true};
        }
    }
    if (action.size() > 1 && (action.back() == '+' || action.back() == '-')) {
        const auto name = action.substr(0, action.size() - 1);
        for (auto& a : map.axes) {
            if (a.name == name) {
                return {nullptr, &a, action.back() == '+'};
            }
        }
    }
    return {};
}

// The result points into the map, so writing through it edits the map; null means the action is
// unknown.
std::vector<std::string>* keyList(engine::InputMap& map, std::string_view action) {
    const Place p = placeOf(map, action);
    if (p.button) {
        return &p.button->keys;
    }
    return p.axis ? (p.positive ? &p.axis->positiveKeys : &p.axis->negativeKeys) : nullptr;
}

std::vector<engine::GamepadButton>* padList(engine::InputMap& map, std::string_view action) {
    const Place p = placeOf(map, action);
    if (p.button) {
        return &p.button->buttons;
    }
    return p.axis ? (p.positive ? &p.axis->positiveButtons : &p.axis->negativeButtons) : nullptr;
}

// Compares key codes, not spellings, so two names that resolve to one code count as the same key.
bool sameKey(const std::string& a, const std::string& b) {
    return engine::keyCodeFromName(a) == engine::keyCodeFromName(b);
}

bool sameKey(engine::GamepadButton a, engine::GamepadButton b) {
    return a == b;
}

std::string shown(const std::string& key) {
    return key;
}

std::string shown(engine::GamepadButton b) {
    return std::string(engine::gamepadButtonLabel(b));
}

template <class T> auto findIn(std::vector<T>& list, const T& value) {
    return std::find_if(list.begin(), list.end(), [&](const T& v) { return sameKey(v, value); });
}

// The swap on one map; `list` picks the keys or the pad buttons of an action.
template <class T, class ListOf>
ControlBindings::Result rebind(engine::InputMap& map, const std::vector<std::string>& actions,
                               std::string_view action, const T& value, ListOf list,
                               std::vector<std::string>& touched) {
    ControlBindings::Result result;
    std::vector<T>* mine = list(map, action);
    // An unknown action, or a value that is already first, leaves touched empty, so the caller
    // stores nothing.
    if (!mine || (!mine->empty() && sameKey(mine->front(), value))) {
        return result;
    }
    const bool hadOne = !mine->empty();
    // Copied before the list changes, since the other action may be given it. The T{} is only a
    // filler and is not used while hadOne is false.
    const T old = hadOne ? mine->front() : T{};
    for (const std::string& other : actions) {
        std::vector<T>* theirs = other == action ? nullptr : list(map, other);
        if (!theirs) {
            continue;
        }
        const auto at = findIn(*theirs, value);
        if (at == theirs->end()) {
            continue;
        }
        // With Jump on Space and Fire on F, giving F to Jump puts Space in F's place under Fire.
        // If Fire already had Space too, F is just erased, as a swap would list Space twice, and
        // gaveBack stays empty.
        if (hadOne && findIn(*theirs, old) == theirs->end()) {
            *at = old;
            result.gaveBack = shown(old);
        } else {
            theirs->erase(at);
        }
        result.clashWith = other;
        touched.push_back(other);
        break;
    }
    // The value may sit further down the action's own list. Choosing C for A, B, C first leaves A,
    // B and then gives C, B, without a duplicate. The front entry is never the one erased, because
    // that case returned above.
    if (auto again = findIn(*mine, value); again != mine->end()) {
        mine->erase(again);
    }
    if (hadOne) {
        mine->front() = value;
    } else {
        mine->insert(mine->begin(), value);
    }
    touched.emplace_back(action);
    result.changed = true;
    return result;
}

} // namespace

ControlBindings::ControlBindings(std::vector<std::string> actions) : actions_(std::move(actions)) {}

engine::InputMap ControlBindings::current(const engine::SettingsStore& store) {
    std::vector<std::string> problems; // the runtime reported them when it started
    return engine::storedInputMap(
        [&](std::string_view key) { return std::string(store.getString(key)); }, problems);
}

std::vector<std::string> ControlBindings::keysOf(const engine::InputMap& map,
                                                 std::string_view action) {
    // keyList needs a map it could change, so a const map is copied first.
    auto copy = map;
    const auto* list = keyList(copy, action);
    return list ? *list : std::vector<std::string>{};
}

std::vector<engine::GamepadButton> ControlBindings::padOf(const engine::InputMap& map,
                                                          std::string_view action) {
    auto copy = map;
    const auto* list = padList(copy, action);
    return list ? *list : std::vector<engine::GamepadButton>{};
}

bool ControlBindings::known(const engine::InputMap& map, std::string_view action) {
    auto copy = map;
    return keyList(copy, action) != nullptr;
}

ControlBindings::Result ControlBindings::assignKey(engine::SettingsStore& store,
                                                   std::string_view action,
                                                   const std::string& key) const {
    auto map = current(store);
    std::vector<std::string> touched;
    const Result r = rebind(map, actions_, action, key, keyList, touched);
    // Up to two actions are written, the one that lost the key and the one that got it, each with
    // its whole list.
    for (const std::string& a : touched) {
        store.setString("Keys." + a, engine::joinNames(*keyList(map, a)));
    }
    return r;
}

ControlBindings::Result ControlBindings::assignPad(engine::SettingsStore& store,
                                                   std::string_view action,
                                                   engine::GamepadButton button) const {
    auto map = current(store);
    std::vector<std::string> touched;
    const Result r = rebind(map, actions_, action, button, padList, touched);
    for (const std::string& a : touched) {
        store.setString("Pad." + a, engine::joinNames(*padList(map, a)));
    }
    return r;
}

// With the entries gone, current falls back to the defaults for these actions. Stored bindings of
// unlisted actions stay.
void ControlBindings::restoreDefaults(engine::SettingsStore& store) const {
    for (const std::string& a : actions_) {
        store.remove("Keys." + a);
        store.remove("Pad." + a);
    }
}

void ControlBindings::apply(engine::World& world) {
    auto* store = world.services().get<engine::SettingsStore>();
    auto* input = world.services().get<engine::Input>();
    if (store && input) {
        input->setMap(current(*store));
    }
}

} // namespace game
