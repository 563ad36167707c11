#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/render_types.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class MeshLibrary;
class TextureLibrary;
struct RigLayout;

// A part-built model (content/models/<kind>.json) as child objects named after its parts
// ("body", "body/neck/head" ...), so Animation clips move them. The render system draws the
// whole model as one rigged mesh, a bone per part placed by the part's object (a hidden or
// removed part is left out), with fewer small parts when far off. Put it before Animation on
// the object, so clips find the parts.
class ModelRig : public Component {
public:
    void awake() override;
    void prepareLoad(LoadWork& work) override;

    const std::string& model() const { return model_; }
    // Builds the parts again for another model (the old ones are removed).
    void setModel(std::string reference);
    int skin() const { return skin_; }
    // Multiplied into every part from the next draw (a hit flash, a fade).
    const Vec4& tint() const { return tint_; }
    void setTint(const Vec4& tint) {
        tint_ = tint;
        material_.colour = tint;
    }
    // Out-of-range indices are logged and leave the skin as it was.
    void setSkin(int index);
    int skinCount() const;
    std::size_t partCount() const { return parts_.size(); }
    // The part object by its own name ("head"), or null.
    GameObject* part(const std::string& name) const;

    // What a view needs to leave out parts too small to see: where it looks from, and the pixels
    // a metre covers one metre in front of it.
    struct Viewer {
        Vec3 eye{0.0f};
        float pixelsPerMetre = 0.0f; // 0: draw every part
    };
    // Appends one draw item for the model, at the level of detail whose left-out parts would
    // cover under a pixel or so, one for its shadow (the coarsest level) when it is not drawn in
    // full, and its bones (the render system calls it every frame); nothing when no part is shown.
    // `removals` is the world's count of removed objects, World::removals().
    void collect(MeshLibrary& meshes, TextureLibrary& textures, const Viewer& viewer,
                 std::uint64_t removals, std::vector<DrawItem>& out, std::vector<Mat4>& bones);
    // The level of detail the last collect() drew (0 full), -1 when it drew nothing.
    int drawnLevel() const { return drawnLevel_; }

    std::string model_;
    int skin_ = 0;
    Vec4 tint_{1.0f};
    bool castShadows_ = true;

private:
    // What the per-frame walk reads, kept small and together. `alive` is read again from the
    // parts' life flags only when the world has removed something since the last walk, so the
    // object is never touched after its removal.
    struct Part {
        GameObject* object = nullptr;
        const Mat4* restInverse = nullptr; // in layout_
        bool alive = true;
    };
    struct PartSource {
        Handle<GameObject> object;
        std::shared_ptr<const LifeToken> life;
    };
    void build();

    std::shared_ptr<const RigLayout> layout_;
    std::vector<Part> parts_;
    std::vector<PartSource> sources_; // same order as parts_
    std::vector<MeshId> levelMeshes_; // GPU ids of layout_->levels
    std::uint64_t meshGeneration_ = 0;
    std::uint64_t removalsSeen_ = 0;
    int drawnLevel_ = -1;
    Material material_;
    bool materialsReady_ = false;
    bool built_ = false;
};

} // namespace engine
