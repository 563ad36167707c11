/*
 * Turns a material as scenes write it into the renderer's form; without a texture name or a
 * library the texture id is 0.
 */
#include "engine/render/material_look.h"

#include "engine/render/texture_library.h"

namespace engine {

Material MaterialLook::resolve(TextureLibrary* textures) const {
    Material m;
    m.colour = colour;
    m.texture = textures != nullptr && !texture.empty() ? textures->get(texture) : 0;
    m.unlit = unlit;
    m.transparent = transparent;
    m.doubleSided = doubleSided;
    m.emission = emission;
    return m;
}

} // namespace engine
