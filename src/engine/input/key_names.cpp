/*
 * Translates between key names and SDL scancodes. The first lookup by name builds a table from
 * SDL's own names plus aliases, and later ones reuse it; the way back asks SDL directly, so it
 * gives SDL's name and not an alias.
 */
#include "engine/input/key_names.h"

#include <SDL.h>
#include <cctype>
#include <unordered_map>

namespace engine {

// Scancodes index Input's key bitsets, which hold kKeyCount bits.
static_assert(SDL_NUM_SCANCODES <= kKeyCount);

namespace {

// Makes "Left Shift", "left_shift" and "LeftShift" all "leftshift".
std::string normalized(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c != ' ' && c != '_') {
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

const std::unordered_map<std::string, int>& table() {
    static const std::unordered_map<std::string, int> map = [] {
        std::unordered_map<std::string, int> m;
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
            if (name && *name) {
                m.emplace(normalized(name), sc);
            }
        }
        const std::pair<const char*, SDL_Scancode> aliases[] = {
            {"enter", SDL_SCANCODE_RETURN},
            {"esc", SDL_SCANCODE_ESCAPE},
            {"spacebar", SDL_SCANCODE_SPACE},
            {"shift", SDL_SCANCODE_LSHIFT},
            {"ctrl", SDL_SCANCODE_LCTRL},
            {"control", SDL_SCANCODE_LCTRL},
            {"alt", SDL_SCANCODE_LALT},
            {"leftcontrol", SDL_SCANCODE_LCTRL},
            {"rightcontrol", SDL_SCANCODE_RCTRL},
            {"uparrow", SDL_SCANCODE_UP},
            {"downarrow", SDL_SCANCODE_DOWN},
            {"leftarrow", SDL_SCANCODE_LEFT},
            {"rightarrow", SDL_SCANCODE_RIGHT},
            {"backquote", SDL_SCANCODE_GRAVE},
            {"keypadenter", SDL_SCANCODE_KP_ENTER},
        };
        // Aliases go in as written, so they must already be lower case without spaces or
        // underscores. emplace keeps an existing entry, so SDL's own name wins over an alias.
        for (const auto& [alias, sc] : aliases) {
            m.emplace(alias, sc);
        }
        // Runs after the SDL names are in, since `at` throws if a digit is missing; "alpha1" gets
        // the code of "1".
        for (int d = 0; d <= 9; ++d) {
            m.emplace("alpha" + std::to_string(d), m.at(std::to_string(d)));
        }
        return m;
    }();
    return map;
}

} // namespace

int keyCodeFromName(std::string_view name) {
    const auto& map = table();
    const auto it = map.find(normalized(name));
    return it == map.end() ? -1 : it->second;
}

std::string keyNameOf(int code) {
    if (code < 0 || code >= SDL_NUM_SCANCODES) {
        return {};
    }
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

} // namespace engine
