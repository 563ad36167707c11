/*
 * Lays a player's stored remappings over an InputMap and writes binding lists back as text. For
 * each list a storage key is built from the binding's name, its text is fetched and parsed, and
 * the list is replaced only if every name in it is known. Between the parsers and the apply
 * helpers, nullopt means keep the current list, while an empty list means bind nothing.
 */
#include "engine/input/key_bindings.h"

#include "engine/input/gamepad_names.h"
#include "engine/input/key_names.h"

#include <optional>

namespace engine {

namespace {

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> names;
    std::size_t from = 0;
    // The `<=` lets a trailing comma yield one last empty name: "W," gives "W" and "". The lookup
    // then refuses the whole list instead of the comma passing unnoticed.
    while (from <= text.size()) {
        const auto comma = text.find(',', from);
        names.push_back(trimmed(std::string_view(text).substr(
            from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 1;
    }
    return names;
}

// Only these two spellings count, and only as the whole text; in "none,W" the word is looked up as
// a name.
bool isNone(const std::string& text) {
    const std::string t = trimmed(text);
    return t == "none" || t == "None";
}

// The key names of a stored list, or nothing when it is absent or names an unknown key.
std::optional<std::vector<std::string>>
keysOf(const std::string& storedKey, const std::string& text, std::vector<std::string>& problems) {
    if (trimmed(text).empty()) {
        return std::nullopt;
    }
    // An engaged but empty list clears the binding, unlike the nullopt above, which leaves the
    // default.
    if (isNone(text)) {
        return std::vector<std::string>{};
    }
    auto keys = split(text);
    for (const std::string& name : keys) {
        if (keyCodeFromName(name) < 0) {
            problems.push_back(storedKey + ": no key named '" + name + "'; the default stays");
            return std::nullopt;
        }
    }
    return keys;
}

std::optional<std::vector<GamepadButton>> padButtonsOf(const std::string& storedKey,
                                                       const std::string& text,
                                                       std::vector<std::string>& problems) {
    if (trimmed(text).empty()) {
        return std::nullopt;
    }
    std::vector<GamepadButton> buttons;
    if (isNone(text)) {
        return buttons;
    }
    for (const std::string& name : split(text)) {
        const auto b = gamepadButtonFromName(name);
        if (!b) {
            problems.push_back(storedKey + ": no pad button named '" + name +
                               "'; the default stays");
            // Buttons already collected are dropped too, so "South,Foo" does not leave a binding
            // half applied.
            return std::nullopt;
        }
        buttons.push_back(*b);
    }
    return buttons;
}

void applyKeys(const std::string& key, std::vector<std::string>& list, const StoredText& stored,
               std::vector<std::string>& problems) {
    if (auto keys = keysOf(key, stored(key), problems)) {
        list = std::move(*keys);
    }
}

void applyPad(const std::string& key, std::vector<GamepadButton>& list, const StoredText& stored,
              std::vector<std::string>& problems) {
    if (auto buttons = padButtonsOf(key, stored(key), problems)) {
        list = std::move(*buttons);
    }
}

} // namespace

// Only key and pad button lists can be remapped; sticks, scales and mouse buttons stay as the map
// has them. Lookups start from the map's own names, so stored text for a name the map lacks is
// neither read nor reported.
void applyStoredBindings(InputMap& map, const StoredText& stored,
                         std::vector<std::string>& problems) {
    for (ButtonBinding& b : map.buttons) {
        applyKeys("Keys." + b.name, b.keys, stored, problems);
        applyPad("Pad." + b.name, b.buttons, stored, problems);
    }
    for (AxisBinding& a : map.axes) {
        applyKeys("Keys." + a.name + "+", a.positiveKeys, stored, problems);
        applyKeys("Keys." + a.name + "-", a.negativeKeys, stored, problems);
        applyPad("Pad." + a.name + "+", a.positiveButtons, stored, problems);
        applyPad("Pad." + a.name + "-", a.negativeButtons, stored, problems);
    }
}

InputMap storedInputMap(const StoredText& stored, std::vector<std::string>& problems) {
    InputMap map = InputMap::defaults();
    applyStoredBindings(map, stored, problems);
    return map;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) {
        text += (text.empty() ? "" : ",") + n;
    }
    // Blank text would be read back as absent and restore the default, so an emptied list has to
    // be written as a word.
    return text.empty() ? "none" : text;
}

std::string joinNames(const std::vector<GamepadButton>& buttons) {
    std::vector<std::string> names;
    for (const GamepadButton b : buttons) {
        names.emplace_back(gamepadButtonName(b));
    }
    return joinNames(names);
}

} // namespace engine
