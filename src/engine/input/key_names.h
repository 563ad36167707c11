#pragma once

#include <string>
#include <string_view>

namespace engine {

// Keys are named as SDL names its scancodes ("A", "Space", "Left Shift", "Left Ctrl", "F12",
// "Return", "Escape", "Up"), compared without case, spaces or underscores; a few common other
// spellings ("Enter", "Esc", "LeftControl", "UpArrow", "Alpha1") are accepted too.
inline constexpr int kKeyCount = 512;

// -1 for a name that names no key.
int keyCodeFromName(std::string_view name);
std::string keyNameOf(int code);

} // namespace engine
