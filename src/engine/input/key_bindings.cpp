#include "engine/input/key_bindings.h"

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

// The key names of a stored list, or nothing when it is absent or names an unknown key.
std::optional<std::vector<std::string>>
keysOf(const std::string& storedKey, const std::string& text, std::vector<std::string>& problems) {
    if (trimmed(text).empty()) {
        return std::nullopt;
    }
    std::vector<std::string> keys;
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto comma = text.find(',', from);
        const std::string name = trimmed(std::string_view(text).substr(
            from, comma == std::string::npos ? std::string::npos : comma - from));
        if (keyCodeFromName(name) < 0) {
            problems.push_back(storedKey + ": no key named '" + name + "'; the default stays");
            return std::nullopt;
        }
        keys.push_back(name);
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 1;
    }
    return keys;
}

} // namespace

void applyStoredKeys(InputMap& map, const std::function<std::string(std::string_view)>& stored,
                     std::vector<std::string>& problems) {
    for (ButtonBinding& b : map.buttons) {
        const std::string key = "Keys." + b.name;
        if (auto keys = keysOf(key, stored(key), problems)) {
            b.keys = std::move(*keys);
        }
    }
    for (AxisBinding& a : map.axes) {
        if (a.positiveKeys.empty() && a.negativeKeys.empty()) {
            continue; // mouse and stick axes have no keys to move
        }
        for (const auto& [suffix, list] :
             {std::pair{"+", &a.positiveKeys}, std::pair{"-", &a.negativeKeys}}) {
            const std::string key = "Keys." + a.name + suffix;
            if (auto keys = keysOf(key, stored(key), problems)) {
                *list = std::move(*keys);
            }
        }
    }
}

} // namespace engine
