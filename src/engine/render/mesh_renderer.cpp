/*
 * Gives the mesh component its load step, its registered fields and its choice of material. The
 * material index is stored unchecked, so reading the current material and setting a colour each
 * test it against the list at the time of use. Both fall back to entry 0, which keeps a colour
 * change on the material that is drawn.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

void MeshRenderer::prepareLoad(LoadWork& work) {
    if (auto* render = world().services().get<RenderSystem>()) {
        if (farMesh_.empty()) {
            warmMeshes(work, render->meshes(), {mesh_});
        } else {
            warmMeshes(work, render->meshes(), {mesh_, farMesh_});
        }
    }
}

PROWL_COMPONENT(MeshRenderer) {
    t.field("mesh", &MeshRenderer::mesh_)
        .field("materials", &MeshRenderer::materials_)
        .field("materialIndex", &MeshRenderer::materialIndex_)
        .field("castShadows", &MeshRenderer::castShadows_)
        .field("farMesh", &MeshRenderer::farMesh_)
        .field("farDistance", &MeshRenderer::farDistance_)
        .atLeast(0)
        .field("farShadowDistance", &MeshRenderer::farShadowDistance_)
        .atLeast(0)
        .property("colour",
                  [](MeshRenderer& r, const nlohmann::json& j, LoadContext& ctx) {
                      // The colour has no field of its own: it is written into the material
                      // selected at this moment, so replacing the list later discards it.
                      Vec4 c{1.0f};
                      decode(j, c, ctx);
                      r.setColour(c);
                  })
        .op("SetMaterialIndex", &MeshRenderer::setMaterialIndex);
}

const MaterialLook& MeshRenderer::currentMaterial() const {
    static const MaterialLook plain;
    if (materials_.empty()) {
        return plain;
    }
    if (materialIndex_ < 0 || materialIndex_ >= static_cast<int>(materials_.size())) {
        // With three materials, index 5 is logged on the first call and then stays quiet until a
        // different bad index turns up.
        if (warnedIndex_ != materialIndex_) {
            log("MeshRenderer on " + gameObject().name() + ": material " +
                std::to_string(materialIndex_) + " of " + std::to_string(materials_.size()) +
                " does not exist; using the first");
            warnedIndex_ = materialIndex_;
        }
        return materials_.front();
    }
    return materials_[static_cast<std::size_t>(materialIndex_)];
}

void MeshRenderer::setColour(const Vec4& colour) {
    if (materials_.empty()) {
        materials_.emplace_back();
    }
    // An index of 5 in a list of three colours entry 0, the one currentMaterial() returns.
    const int i = materialIndex_ >= 0 && materialIndex_ < static_cast<int>(materials_.size())
                      ? materialIndex_
                      : 0;
    materials_[static_cast<std::size_t>(i)].colour = colour;
}

} // namespace engine
