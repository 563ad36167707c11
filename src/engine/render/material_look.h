#pragma once

#include "engine/core/decode.h"
#include "engine/render/render_types.h"

#include <string>

namespace engine {

class TextureLibrary;

// A material as scene files write it: {"colour": [r,g,b,a], "texture": "skin:snow_leopard:golden",
// ...}.
struct MaterialLook {
    Vec4 colour{1.0f};
    std::string texture;
    bool unlit = false;
    bool transparent = false;
    bool doubleSided = false;
    Vec3 emission{0.0f};

    static void describe(RecordBuilder<MaterialLook>& r) {
        r.field("colour", &MaterialLook::colour)
            .field("texture", &MaterialLook::texture)
            .names("texture")
            .field("unlit", &MaterialLook::unlit)
            .field("transparent", &MaterialLook::transparent)
            .field("doubleSided", &MaterialLook::doubleSided)
            .field("emission", &MaterialLook::emission);
    }
    // Headless (no textures) resolves to the colour alone.
    Material resolve(TextureLibrary* textures) const;
};

} // namespace engine
