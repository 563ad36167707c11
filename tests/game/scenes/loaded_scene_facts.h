#pragma once

#include "engine/content/content_library.h"

#include <filesystem>
#include <string>
#include <vector>

namespace scene_test {

// What loading a scene makes, one line per fact in load order: each object's path, tag, layer,
// active flag and local pose; each component's type and enabled flag; and the last value the
// file gave each of its fields, with a string that is an object path followed by the object it
// names ("@canvas/panel"). Two
// descriptions of a scene that load the same world give the same lines.
std::vector<std::string> loadedSceneFacts(const std::filesystem::path& contentRoot,
                                          const std::string& scene);

} // namespace scene_test
