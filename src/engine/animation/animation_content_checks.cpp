#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_set.h"
#include "engine/core/content_checks.h"

#include <map>

namespace engine {

namespace {

// Clip sets and animator controllers parse, and every controller's clip set and state clips exist.
std::vector<std::string> checkAnimationFiles(const std::filesystem::path& root) {
    std::vector<std::string> problems;
    std::map<std::string, std::shared_ptr<const ClipSet>, std::less<>> sets;
    for (const auto& path : jsonFilesIn(root / "models" / "clips")) {
        auto result = loadClipSetFile(path.string());
        if (result) {
            sets.emplace(path.stem().string(), result.set);
        } else {
            problems.push_back(result.error);
        }
    }
    for (const auto& path : jsonFilesIn(root / "models" / "animators")) {
        std::string text;
        if (!readTextFile(path, text)) {
            problems.push_back(path.string() + ": cannot be read");
            continue;
        }
        auto result = parseAnimatorController(text, path.string());
        if (!result) {
            problems.push_back(result.error);
            continue;
        }
        const auto& controller = *result.controller;
        if (controller.clipSet.empty()) {
            continue;
        }
        auto set = sets.find(controller.clipSet);
        if (set == sets.end()) {
            problems.push_back(path.string() + ": clip set '" + controller.clipSet +
                               "' not found in models/clips");
            continue;
        }
        for (const auto& state : controller.states) {
            if (!state.clip.empty() && !set->second->find(state.clip)) {
                problems.push_back(path.string() + ": state '" + state.name + "': clip '" +
                                   state.clip + "' not in '" + controller.clipSet + "'");
            }
        }
    }
    return problems;
}

[[maybe_unused]] const bool registered =
    (ContentChecks::instance().add("animation", checkAnimationFiles), true);

} // namespace

} // namespace engine
