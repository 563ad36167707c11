#include "engine/animation/animation.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_set.h"
#include "engine/core/content_checks.h"
#include "engine/core/name_checks.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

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

void collectAnimations(GameObject& object, std::vector<Animation*>& out) {
    for (Animation* a : object.getComponents<Animation>()) {
        out.push_back(a);
    }
    for (Transform* child : object.transform().children()) {
        collectAnimations(child->gameObject(), out);
    }
}

// Whether an Animation will play `clip`, read from its clip set and list the way it loads them
// (a "set:Clip" entry plays as "Clip"), without binding clips to parts that may not exist yet.
bool offersClip(const Animation& a, std::string_view clip) {
    ClipLibrary* library = a.gameObject().world().services().get<ClipLibrary>();
    if (library == nullptr) {
        return false;
    }
    if (a.clipNames().empty()) {
        auto set = a.clipSet().empty() ? nullptr : library->get(a.clipSet());
        return set && set->find(clip);
    }
    for (const std::string& entry : a.clipNames()) {
        const auto colon = entry.find(':');
        const std::string name = colon == std::string::npos ? entry : entry.substr(colon + 1);
        if (name == clip) {
            const std::string setName =
                colon == std::string::npos ? a.clipSet() : entry.substr(0, colon);
            auto set = setName.empty() ? nullptr : library->get(setName);
            return set && set->find(clip);
        }
    }
    return false;
}

// A clip name in a field plays on the model of the object holding it: an Animation on it or
// below; failing that, anywhere in the object's whole hierarchy (a script on a sibling).
std::string checkClipName(std::string_view clip, GameObject& holder) {
    std::vector<Animation*> animations;
    collectAnimations(holder, animations);
    if (animations.empty()) {
        collectAnimations(holder.transform().root().gameObject(), animations);
    }
    if (animations.empty()) {
        return "clip '" + std::string(clip) + "': no Animation on or around '" + holder.path() +
               "' to play it";
    }
    std::string sets;
    for (const Animation* a : animations) {
        if (offersClip(*a, clip)) {
            return {};
        }
        const std::string set = a->clipSet().empty() ? "no clip set" : "'" + a->clipSet() + "'";
        if (sets.find(set) == std::string::npos) {
            sets += (sets.empty() ? "" : ", ") + set;
        }
    }
    return "no clip '" + std::string(clip) + "' in the Animation clips of '" + holder.path() +
           "' (" + sets + ")";
}

[[maybe_unused]] const bool registered =
    (ContentChecks::instance().add("animation", checkAnimationFiles),
     NameChecks::instance().add("clip", checkClipName), true);

} // namespace

} // namespace engine
