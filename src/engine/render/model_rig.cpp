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
    // The rig (kept by the model library) first, then its meshes' uploads and the skin, so the
    // first drawn frame only draws.
    work.onMain("rigs", [this, &work, render, models] {
        auto layout = models->rig(model_, render != nullptr ? &render->meshes() : nullptr);
        if (!layout || render == nullptr) {
            return;
        }
        // The rig built its merged meshes, one a level; parts are drawn through them.
        for (const RigLayout::Level& level : layout->levels) {
            work.onMain("uploads", [render, mesh = level.mesh] { render->meshes().gpu(mesh); });
        }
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
        parts_.push_back({&o, &p.restInverse, true});
        sources_.push_back({std::move(handle), std::move(life)});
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
                       std::uint64_t removals, std::vector<DrawItem>& out,
                       std::vector<Mat4>& bones) {
    drawnLevel_ = -1;
    if (!layout_ || parts_.empty()) {
        return;
    }
    if (!materialsReady_) {
        material_ = Material{};
        material_.colour = tint_;
        if (skin_ >= 0 && skin_ < skinCount()) {
            material_.texture =
                textures.get(layout_->skinTextures[static_cast<std::size_t>(skin_)]);
        }
        materialsReady_ = true;
    }
    if (meshGeneration_ != meshes.generation()) {
        levelMeshes_.clear();
        for (const RigLayout::Level& level : layout_->levels) {
            levelMeshes_.push_back(meshes.gpu(level.mesh));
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
    const std::size_t first = bones.size();
    bones.resize(first + n, Mat4{0.0f});
    bool shown = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kWarmAhead < n) {
            warm(parts_[i + kWarmAhead]);
        }
        const Part& p = parts_[i];
        // A hidden or removed part keeps a zero bone: its triangles shrink to a point.
        if (!p.alive || !p.object->activeInHierarchy()) {
            continue;
        }
        bones[first + i] = p.object->transform().localToWorld() * *p.restInverse;
        shown = true;
    }
    const Mat4& model = transform().localToWorld();
    int level = 0;
    if (viewer.pixelsPerMetre > 0.0f) {
        // The coarsest level whose left-out parts (eyes and claws, then ears) would cover under
        // a pixel or so here, and whose coarser facets stay within two. Compared squared (both
        // sides are lengths), which saves the roots.
        const Vec3 axis{model[0]};
        const Vec3 away = viewer.eye - Vec3{model[3]};
        const float scale2 = glm::dot(axis, axis) * viewer.pixelsPerMetre * viewer.pixelsPerMetre;
        const float away2 = glm::dot(away, away);
        for (std::size_t k = layout_->levels.size(); k-- > 1;) {
            const RigLayout::Level& l = layout_->levels[k];
            if (l.dropped * l.dropped * scale2 < 0.36f * away2 &&
                l.facets * l.facets * scale2 < 4.0f * away2) {
                level = static_cast<int>(k);
                break;
            }
        }
    }
    const MeshId mesh =
        static_cast<std::size_t>(level) < levelMeshes_.size() ? levelMeshes_[level] : 0;
    if (!shown || mesh == 0) {
        bones.resize(first);
        return;
    }
    drawnLevel_ = level;
    // Away from the camera the shadow comes from the coarsest level, whose missing parts and
    // facets are lost in the shadow map; close by, where a shadow's outline shows, from the full
    // one.
    const MeshId caster = levelMeshes_.back();
    const bool ownShadow = level == 0 || caster == mesh || caster == 0;
    out.push_back(DrawItem{mesh, material_, model, gameObject().layer(), castShadows_ && ownShadow,
                           static_cast<std::uint32_t>(first)});
    if (castShadows_ && !ownShadow) {
        out.push_back(DrawItem{caster, material_, model, gameObject().layer(), true,
                               static_cast<std::uint32_t>(first), true});
    }
}

} // namespace engine
