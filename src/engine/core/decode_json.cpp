#include "engine/core/decode_json.h"

namespace engine {

namespace {

// The deepest nesting of lists and objects, counting brackets outside strings; stops early
// once past `limit`.
int nestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                break;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

JsonText parseJsonText(std::string_view text) {
    JsonText out;
    if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        out.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return out;
    }
    try {
        out.value = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        out.value = nullptr;
        out.error = std::string("not valid JSON: ") + e.what();
    }
    return out;
}

std::string shortJson(const nlohmann::json& value, std::size_t limit) {
    // Containers are cut before dumping: a huge list would be written out whole first.
    if ((value.is_array() || value.is_object()) && value.size() > limit / 2) {
        return value.is_array() ? "[...]" : "{...}";
    }
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > limit) {
        text.resize(limit);
        text += "...";
    }
    return text;
}

} // namespace engine
