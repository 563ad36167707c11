#include "engine/core/name_checks.h"
#include "engine/render/texture_library.h"

namespace engine {

namespace {

// Content names textures the library paints itself; names given to define() are code's own.
std::string checkTextureName(std::string_view name, GameObject&) {
    if (TextureLibrary::paints(name)) {
        return {};
    }
    return "no texture '" + std::string(name) +
           "' (\"leopard:<n>\", \"skin:<model>:<skin>\", \"icon:circle|rounded|paw|star\")";
}

[[maybe_unused]] const bool registered =
    (NameChecks::instance().add("texture", checkTextureName), true);

} // namespace

} // namespace engine
