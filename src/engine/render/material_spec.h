#pragma once

#include "engine/core/decode.h"
#include "engine/render/render_types.h"

#include <string>

namespace engine {

class TextureLibrary;

// A material as scene files write it: {"colour": [r,g,b,a], "texture": "leopard:1", ...}.
struct MaterialSpec {
    Vec4 colour{1.0f};
    std::string texture;
    bool unlit = false;
    bool transparent = false;
    bool doubleSided = false;
    Vec3 emission{0.0f};

    static void describe(RecordBuilder<MaterialSpec>& r) {
        r.field("colour", &MaterialSpec::colour)
            .field("texture", &MaterialSpec::texture)
            .field("unlit", &MaterialSpec::unlit)
            .field("transparent", &MaterialSpec::transparent)
            .field("doubleSided", &MaterialSpec::doubleSided)
            .field("emission", &MaterialSpec::emission);
    }
    // Headless (no textures) resolves to the colour alone.
    Material resolve(TextureLibrary* textures) const;
};

} // namespace engine
