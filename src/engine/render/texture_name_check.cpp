#include "engine/core/name_checks.h"
#include "engine/core/world.h"
#include "engine/render/model_library.h"
#include "engine/render/texture_library.h"

namespace engine {

namespace {

// Content names textures the library paints itself; names given to define() are code's own.
std::string checkTextureName(std::string_view name, GameObject& holder) {
    if (TextureLibrary::paints(name, holder.world().services().get<ModelLibrary>())) {
        return {};
    }
    return "no texture '" + std::string(name) +
           "' (a painted name such as \"icon:circle\", or \"skin:<model>:<skin>\")";
}

[[maybe_unused]] const bool registered =
    (NameChecks::instance().add("texture", checkTextureName), true);

} // namespace

} // namespace engine
