#include "engine/render/model_rig.h"

#include "engine/animation/animation.h"
#include "engine/core/load_work.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/mesh_library.h"
#include "engine/render/model_library.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"

#include <cstdint>

namespace engine {

PROWL_COMPONENT(ModelRig) {
    t.field("model", &ModelRig::model_)
        .field("skin", &ModelRig::skin_)
        .field("tint", &ModelRig::tint_)
        .field("castShadows", &ModelRig::castShadows_)
        .op("SetSkin", &ModelRig::setSkin);
}

namespace {

// The parts' objects lie all over the heap and every frame's walk reads a little of each: asking
// for the start of a part's object (shown flag, layer, the transform with its world matrix) a few
// parts ahead lets those reads overlap instead of waiting on each in turn. A prefetch never
// faults, so it is asked for removed parts too: GCC drops prefetches behind a branch.
constexpr std::size_t kWarmAhead = 4;

template <class P> void warm(const P& part) {
    const std::uintptr_t object = reinterpret_cast<std::uintptr_t>(part.object);
    __builtin_prefetch(reinterpret_cast<const void*>(object));
    __builtin_prefetch(reinterpret_cast<const void*>(object + 64));
    __builtin_prefetch(reinterpret_cast<const void*>(object + 128));
}

} // namespace

void ModelRig::prepareLoad(LoadWork& work) {
    auto* render = world().services().get<RenderSystem>();
    auto* models = world().services().get<ModelLibrary>();
    if (model_.empty() || models == nullptr ||
        !work.firstAsk("rig:" + model_ + ":" + std::to_string(skin_))) {
        return;
    }
    // The rig (kept by the model library) first, then its parts' meshes and the skin, so the
    // first drawn frame only draws.
    work.onMain("rigs", [this, &work, render, models] {
        auto layout = models->rig(model_, render != nullptr ? &render->meshes() : nullptr);
        if (!layout || render == nullptr) {
            return;
        }
        std::vector<std::string> names;
        for (const RigLayout::Part& p : layout->parts) {
            names.push_back(p.mesh);
        }
        warmMeshes(work, render->meshes(), names);
        if (skin_ >= 0 && static_cast<std::size_t>(skin_) < layout->skinTextures.size()) {
            const std::string skin = layout->skinTextures[static_cast<std::size_t>(skin_)];
            render->textures().prefetch(skin);
            work.onMain("uploads", [render, skin] { render->textures().get(skin); });
        }
    });
}

void ModelRig::awake() {
    if (!built_) {
        build();
    }
}

void ModelRig::setModel(std::string reference) {
    model_ = std::move(reference);
    if (built_) {
        build();
    }
}

int ModelRig::skinCount() const {
    return layout_ ? static_cast<int>(layout_->skinTextures.size()) : 0;
}

void ModelRig::setSkin(int index) {
    if (layout_ && (index < -1 || index >= skinCount())) {
        log("ModelRig on " + gameObject().path() + ": skin " + std::to_string(index) + " of " +
            std::to_string(skinCount()) + " does not exist");
        return;
    }
    skin_ = index;
    materialsReady_ = false;
}

GameObject* ModelRig::part(const std::string& name) const {
    for (const PartSource& p : sources_) {
        GameObject* o = p.object.get();
        if (o != nullptr && o->name() == name) {
            return o;
        }
    }
    return nullptr;
}

void ModelRig::build() {
    built_ = true;
    for (PartSource& p : sources_) {
        if (GameObject* o = p.object.get(); o != nullptr) {
            if (o->transform().parent() == &transform()) {
                world().destroy(*o);
            }
        }
    }
    parts_.clear();
    sources_.clear();
    materialsReady_ = false;
    if (model_.empty()) {
        log("ModelRig on " + gameObject().path() + ": no model named");
        return;
    }
    auto* render = world().services().get<RenderSystem>();
    auto* models = world().services().get<ModelLibrary>();
    if (models == nullptr) {
        log("ModelRig on " + gameObject().path() + ": no model library in this world");
        layout_ = nullptr;
        return;
    }
    layout_ = models->rig(model_, render != nullptr ? &render->meshes() : nullptr);
    if (!layout_) {
        return;
    }
    std::vector<Transform*> made;
    made.reserve(layout_->parts.size());
    for (const RigLayout::Part& p : layout_->parts) {
        Transform* parent = p.parent >= 0 ? made[static_cast<std::size_t>(p.parent)] : &transform();
        GameObject& o = world().createObject(p.name, parent);
        o.setLayer(gameObject().layer());
        o.transform().setLocalPosition(p.offset);
        o.transform().setLocalRotation(p.rotation);
        made.push_back(&o.transform());
        Handle<GameObject> handle = o.handle();
        std::shared_ptr<const LifeToken> life = handle.token().lock();
        parts_.push_back({&o, 0, 0.0f, p.skinned, true});
        sources_.push_back({std::move(handle), std::move(life), p.mesh});
    }
    meshGeneration_ = 0;
    removalsSeen_ = world().removals();
    if (skin_ >= skinCount()) {
        skin_ = skinCount() > 0 ? 0 : -1;
    }
    if (render != nullptr && skin_ >= 0) {
        // Painted on a worker while the rest of the scene loads; the first draw only uploads it.
        render->textures().prefetch(layout_->skinTextures[static_cast<std::size_t>(skin_)]);
    }
    // Clips bound before the parts existed find them now.
    if (auto* animation = getComponent<Animation>()) {
        animation->rebind();
    }
}

void ModelRig::collect(MeshLibrary& meshes, TextureLibrary& textures, const Viewer& viewer,
                       std::uint64_t removals, std::vector<DrawItem>& out) {
    if (!materialsReady_) {
        plain_ = Material{};
        plain_.colour = tint_;
        skinned_ = plain_;
        if (layout_ && skin_ >= 0 && skin_ < skinCount()) {
            skinned_.texture = textures.get(layout_->skinTextures[static_cast<std::size_t>(skin_)]);
        }
        materialsReady_ = true;
    }
    if (meshGeneration_ != meshes.generation()) {
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            Part& p = parts_[i];
            const std::string& mesh = sources_[i].mesh;
            p.gpu = meshes.gpu(mesh);
            const Bounds b = p.gpu != 0 ? meshes.bounds(mesh) : Bounds{};
            p.radius = b.valid ? 0.5f * glm::length(b.size()) : 0.0f;
        }
        meshGeneration_ = meshes.generation();
    }
    const std::size_t n = parts_.size();
    if (removalsSeen_ != removals) {
        for (std::size_t i = 0; i < n; ++i) {
            parts_[i].alive = parts_[i].alive && sources_[i].life->alive;
        }
        removalsSeen_ = removals;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kWarmAhead < n) {
            warm(parts_[i + kWarmAhead]);
        }
        const Part& p = parts_[i];
        if (p.gpu == 0 || !p.alive || !p.object->activeInHierarchy()) {
            continue;
        }
        const GameObject* o = p.object;
        const Mat4& model = o->transform().localToWorld();
        if (viewer.pixelsPerMetre > 0.0f) {
            // Eyes, noses and claws far off are under a pixel: not worth their triangles.
            // Compared squared (both sides are lengths), which saves two roots per part.
            const Vec3 axis{model[0]};
            const Vec3 away = viewer.eye - Vec3{model[3]};
            const float size = p.radius * viewer.pixelsPerMetre;
            if (size * size * glm::dot(axis, axis) < 0.36f * glm::dot(away, away)) {
                continue;
            }
        }
        out.push_back(
            DrawItem{p.gpu, p.skinned ? skinned_ : plain_, model, o->layer(), castShadows_});
    }
}

} // namespace engine
