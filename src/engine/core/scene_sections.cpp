/*
 * Holds the process-wide table of scene sections; find returns null for a name that was never
 * added.
 */
#include "engine/core/scene_sections.h"

namespace engine {

SceneSections& SceneSections::instance() {
    static SceneSections sections;
    return sections;
}

const SceneSection* SceneSections::find(std::string_view name) const {
    auto it = sections_.find(name);
    return it == sections_.end() ? nullptr : &it->second;
}

} // namespace engine
