/*
 * Parses colour text into four components from 0 to 1. A leading '#' sends the rest to the hex
 * parser; other text is looked up in a table of names, whose hex values go through the same
 * parser. Spaces aren't trimmed, and hex digits without the '#' match nothing.
 */
#include "engine/ui/html_colour.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

std::optional<Vec4> fromHex(std::string_view digits) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        return std::nullopt;
    }
    const bool shortForm = n <= 4;
    const std::size_t per = shortForm ? 1 : 2;
    // Alpha starts at 1, so the three-channel forms need not set it.
    Vec4 out{1.0f};
    for (std::size_t i = 0; i * per < n; ++i) {
        int v = 0;
        for (std::size_t k = 0; k < per; ++k) {
            const int d = hexDigit(digits[i * per + k]);
            if (d < 0) {
                return std::nullopt;
            }
            v = v * 16 + d;
        }
        if (shortForm) {
            // A single digit d means dd, which is d * 16 + d: 8 becomes 136, or 0x88.
            v *= 17; // "#F00" is "#FF0000"
        }
        out[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only a is lowered, so b must already be lower case, as the table's names are.
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<Vec4> parseHtmlColour(std::string_view text) {
    if (!text.empty() && text[0] == '#') {
        return fromHex(text.substr(1));
    }
    static const std::array<std::pair<std::string_view, std::string_view>, 23> kNames{{
        {"red", "ff0000"},      {"cyan", "00ffff"},      {"blue", "0000ff"},
        {"darkblue", "0000a0"}, {"lightblue", "add8e6"}, {"purple", "800080"},
        {"yellow", "ffff00"},   {"lime", "00ff00"},      {"fuchsia", "ff00ff"},
        {"white", "ffffff"},    {"silver", "c0c0c0"},    {"grey", "808080"},
        {"gray", "808080"},     {"black", "000000"},     {"orange", "ffa500"},
        {"brown", "a52a2a"},    {"maroon", "800000"},    {"green", "008000"},
        {"olive", "808000"},    {"navy", "000080"},      {"teal", "008080"},
        {"aqua", "00ffff"},     {"magenta", "ff00ff"},
    }};
    for (const auto& [name, hex] : kNames) {
        if (sameName(text, name)) {
            return fromHex(hex);
        }
    }
    return std::nullopt;
}

} // namespace engine
