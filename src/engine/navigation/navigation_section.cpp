/*
 * Registers, during static initialisation, the two functions that handle the scene's navigation
 * block. The first parses it only to report errors to the load context; the second parses it again
 * and gives the settings to the world's NavigationSystem.
 */
#include "engine/core/load_context.h"
#include "engine/core/scene_sections.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_system.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The scene file's "navigation" block: the agent the mesh is built for.
[[maybe_unused]] const bool registered = [] {
    SceneSections::instance().add("navigation",
                                  SceneSection{[](const nlohmann::json& j, LoadContext& ctx) {
                                                   // The parsed values are thrown away; only the error
                                                   // matters at this point.
                                                   NavSettings s;
                                                   std::string error;
                                                   if (!NavSettings::fromJson(j, s, error))
                                                       ctx.fail(error);
                                               },
                                               [](World& world, const nlohmann::json& j) {
                                                   // A world without a navigation system ignores the
                                                   // block.
                                                   NavigationSystem* nav =
                                                       world.services().get<NavigationSystem>();
                                                   // Starts from the defaults, so keys left out do not
                                                   // keep values from an earlier scene.
                                                   NavSettings s;
                                                   std::string error;
                                                   if (nav && NavSettings::fromJson(j, s, error))
                                                       nav->setSettings(s);
                                               }});
    // The value exists only so that initialising the constant runs the registration.
    return true;
}();

} // namespace

} // namespace engine
