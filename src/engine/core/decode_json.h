#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Deeper files are refused before parsing: readers and checks walk values recursively.
constexpr int kMaxJsonDepth = 256;

struct JsonText {
    nlohmann::json value;
    std::string error; // empty when `value` holds the document
};

// Parses a content file's text; never throws. Numbers outside double range, bad syntax and
// nesting deeper than kMaxJsonDepth come back as `error`.
JsonText parseJsonText(std::string_view text);

// A value for a message: its JSON text, cut to about `limit` characters.
std::string shortJson(const nlohmann::json& value, std::size_t limit = 80);

} // namespace engine
