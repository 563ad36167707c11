#pragma once

#include "engine/animation/animation_clip.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LoadWork;

// The clips of one kind of model (content/models/clips/<name>.json):
//   {"models": ["snow_leopard"],
//    "clips": {"Walk": {"length": 1.0, "wrapMode": "Loop", "space": "rest",
//                       "tracks": {"body/neck/head": {"rotation": [[0, [x, y, z]], ...],
//                                                     "position": [[t, [x, y, z]], ...],
//                                                     "scale": [[t, [x, y, z]], ...]}}}}}
// Rotation keys are Euler degrees [x, y, z] or a quaternion [x, y, z, w]; key times are seconds
// from 0 to the clip's length, ascending. "models" names the model kinds the paths fit.
struct ClipSet {
    std::string name;
    std::string source;
    std::vector<std::string> models;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;

    std::shared_ptr<const AnimationClip> find(std::string_view clip) const;
};

struct ClipSetLoadResult {
    std::shared_ptr<const ClipSet> set;
    std::string error; // "<file>: clip 'Walk': track 'body': ..." when set is empty
    explicit operator bool() const { return set != nullptr; }
};

// `source` names the file in messages and gives the set's name (its stem).
ClipSetLoadResult parseClipSet(std::string_view jsonText, const std::string& source);
ClipSetLoadResult loadClipSetFile(const std::string& path);

// Clip sets by name, read once from a content folder's models/clips and kept. A set that fails
// to load is reported in the debug log once and then reads as missing. Animation components find
// the one their world provides as a service.
class ClipLibrary {
public:
    explicit ClipLibrary(const std::filesystem::path& contentRoot);

    std::shared_ptr<const ClipSet> get(std::string_view name);
    // A set built in code, or a replacement; found by its name from then on.
    void add(std::shared_ptr<const ClipSet> set);
    // Has the set read and parsed on a loader's worker, kept as get() would keep it.
    void warm(LoadWork& work, const std::string& name);
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::map<std::string, std::shared_ptr<const ClipSet>, std::less<>> sets_;
};

} // namespace engine
