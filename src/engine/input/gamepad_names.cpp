/*
 * Keeps one table of stored names and screen labels, indexed by the button's enum value, and
 * answers every lookup from it. Button to text is a bounds-checked index; text to button is a
 * linear search.
 */
#include "engine/input/gamepad_names.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

struct Names {
    std::string_view stored, label;
};

// Row order must follow GamepadButton, since the index is the enum value: LeftShoulder is 9, so
// row 9 gives "LB".
constexpr std::array<Names, kGamepadButtonCount> kNames{{
    {"South", "A"},
    {"East", "B"},
    {"West", "X"},
    {"North", "Y"},
    {"Back", "Back"},
    {"Guide", "Guide"},
    {"Start", "Start"},
    {"LeftStick", "LS"},
    {"RightStick", "RS"},
    {"LeftShoulder", "LB"},
    {"RightShoulder", "RB"},
    {"DpadUp", "D-pad up"},
    {"DpadDown", "D-pad down"},
    {"DpadLeft", "D-pad left"},
    {"DpadRight", "D-pad right"},
    {"LeftTrigger", "LT"},
    {"RightTrigger", "RT"},
}};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower needs a value in the unsigned char range; a negative plain char would be
        // undefined behaviour.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Null for Count and beyond; a negative value wraps to a huge index and fails the same test.
const Names* namesOf(GamepadButton button) {
    const auto i = static_cast<std::size_t>(button);
    return i < kNames.size() ? &kNames[i] : nullptr;
}

} // namespace

std::string_view gamepadButtonName(GamepadButton button) {
    const Names* n = namesOf(button);
    return n ? n->stored : std::string_view{};
}

std::optional<GamepadButton> gamepadButtonFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (sameName(kNames[i].stored, name)) {
            return static_cast<GamepadButton>(i);
        }
    }
    return std::nullopt;
}

std::string_view gamepadButtonLabel(GamepadButton button) {
    const Names* n = namesOf(button);
    return n ? n->label : std::string_view{};
}

} // namespace engine
