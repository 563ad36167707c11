/*
 * Reads the ordered list of scene names from the content root and registers a content check for
 * it. readBuildOrder() returns either a full list or an empty one with an error, and
 * checkBuildOrder() passes that error on as a problem.
 */
#include "engine/content/build_order.h"

#include "engine/core/content_checks.h"
#include "engine/core/decode_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

int BuildOrder::indexOf(const std::string& scene) const {
    const auto it = std::find(scenes.begin(), scenes.end(), scene);
    return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
}

BuildOrder readBuildOrder(const std::filesystem::path& root) {
    BuildOrder order;
    const std::filesystem::path path = root / kBuildOrderFile;
    std::error_code ec;
    // A missing file is not an error: the order comes back empty. A path that cannot be examined
    // ends the same way.
    if (!std::filesystem::exists(path, ec)) {
        return order;
    }
    // Drops the names read so far, so a bad third entry does not leave a list of two.
    const auto fail = [&](const std::string& why) {
        order.scenes.clear();
        order.error = path.string() + ": " + why;
        return order;
    };
    std::string text;
    if (!readTextFile(path, text)) {
        return fail("cannot be read");
    }
    const JsonText parsed = parseJsonText(text);
    if (!parsed.error.empty()) {
        return fail(parsed.error);
    }
    const nlohmann::json& j = parsed.value;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        return fail("'scenes' must be a list of scene names");
    }
    for (const auto& scene : j["scenes"]) {
        if (!scene.is_string() || scene.get<std::string>().empty()) {
            return fail("'scenes' must be a list of scene names");
        }
        const std::string name = scene.get<std::string>();
        // Duplicates are refused because indexOf() would give just the first position.
        if (order.indexOf(name) >= 0) {
            return fail("scene '" + name + "' is listed twice");
        }
        order.scenes.push_back(name);
    }
    return order;
}

namespace {

std::vector<std::string> checkBuildOrder(const std::filesystem::path& root) {
    BuildOrder order = readBuildOrder(root);
    if (order.error.empty()) {
        return {};
    }
    return {order.error};
}

// Initializing this constant performs the registration at start-up; the comma expression supplies
// its value, true.
[[maybe_unused]] const bool registered =
    (ContentChecks::instance().add("build order", checkBuildOrder), true);

} // namespace

} // namespace engine
