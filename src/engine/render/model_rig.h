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
// ("body", "body/neck/head" ...), so Animation clips move them; the render system draws each
// part's mesh at its object. Put it before Animation on the object, so clips find the parts.
//
// Scene fields:
//   "model"        "kind" or "kind:variant" ("snow_leopard:cub")
//   "skin"         index into the model's skins for its "skin" parts; -1 plain    default 0
//   "tint"         [r, g, b, a] multiplied into every part                        default white
//   "castShadows"                                                                 default true
// Operations: "SetSkin" (index).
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
        plain_.colour = tint;
        skinned_.colour = tint;
    }
    // Out-of-range indices are logged and leave the skin as it was.
    void setSkin(int index);
    int skinCount() const;
    std::size_t partCount() const { return parts_.size(); }
    // The part object by its own name ("head"), or null.
    GameObject* part(const std::string& name) const;

    // What a view needs to skip parts too small to see: where it looks from, and the pixels a
    // metre covers one metre in front of it.
    struct Viewer {
        Vec3 eye{0.0f};
        float pixelsPerMetre = 0.0f; // 0: draw every part
    };
    // Appends one draw item per shown part that covers at least a pixel or so (the render system
    // calls it every frame). `removals` is the world's count of removed objects, World::removals().
    void collect(MeshLibrary& meshes, TextureLibrary& textures, const Viewer& viewer,
                 std::uint64_t removals, std::vector<DrawItem>& out);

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
        MeshId gpu = 0;
        float radius = 0.0f; // of the mesh's bounding sphere, metres
        bool skinned = false;
        bool alive = true;
    };
    struct PartSource {
        Handle<GameObject> object;
        std::shared_ptr<const LifeToken> life;
        std::string mesh;
    };
    void build();

    std::shared_ptr<const RigLayout> layout_;
    std::vector<Part> parts_;
    std::vector<PartSource> sources_; // same order as parts_
    std::uint64_t meshGeneration_ = 0;
    std::uint64_t removalsSeen_ = 0;
    Material plain_, skinned_;
    bool materialsReady_ = false;
    bool built_ = false;
};

} // namespace engine
