/*
 * Places copies of meshes by seeded random draws and turns the result into child objects that draw
 * them or collide. build settles the area and asks placement for a layout, which comes from the
 * ContentCache or from makeScatterLayout over a TerrainGround. scatterInstances holds the
 * placement rules and sees the ground only through ScatterGround, so it can run over a made-up
 * one. layout_ keeps the result for instances to read, and the handles in children_ let the next
 * build remove what the last one made.
 */
#include "engine/runtime/prop_scatter.h"

#include "engine/core/content_cache.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/shaped_colliders.h"
#include "engine/render/generate/noise.h"
#include "engine/render/instanced_props.h"
#include "engine/render/render_system.h"
#include "engine/runtime/scatter_layout.h"
#include "engine/runtime/terrain.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <unordered_map>

namespace engine {

PROWL_COMPONENT(PropScatter) {
    t.field("meshes", &PropScatter::meshes_)
        .field("count", &PropScatter::count_)
        .range(0, 100000)
        .clampOnLoad()
        .help("Copies tried; each is kept only where height, slope, spacing and exclusions allow. "
              "More would not fit in memory.")
        .field("area", &PropScatter::area_)
        .field("seed", &PropScatter::seed_)
        .field("spacing", &PropScatter::spacing_)
        .atLeast(0)
        .help("Least metres between two copies; 0 lets them touch.")
        .field("scale", &PropScatter::scale_)
        .field("minHeight", &PropScatter::minHeight_)
        .field("maxHeight", &PropScatter::maxHeight_)
        .field("maxSlope", &PropScatter::maxSlope_)
        .range(0, 90)
        .help("Steepest ground, in degrees, a copy stands on.")
        .field("avoidWater", &PropScatter::avoidWater_)
        .field("clustering", &PropScatter::clustering_)
        .range(0, 1)
        .help("0 spreads copies evenly, 1 gathers them in clumps.")
        .field("exclude", &PropScatter::exclude_)
        .field("collider", &PropScatter::collider_)
        .field("colliderRadius", &PropScatter::colliderRadius_)
        .field("colliderHeight", &PropScatter::colliderHeight_)
        .field("sink", &PropScatter::sink_)
        .field("material", &PropScatter::material_)
        .field("castShadows", &PropScatter::castShadows_)
        .field("cellSize", &PropScatter::cellSize_)
        .field("drawDistance", &PropScatter::drawDistance_)
        .atLeast(0)
        .help("Metres beyond which copies are not drawn; 0 draws them all.")
        .field("liteMeshes", &PropScatter::liteMeshes_)
        .field("farMeshes", &PropScatter::farMeshes_)
        .field("liteDistance", &PropScatter::liteDistance_)
        .atLeast(0)
        .field("farDistance", &PropScatter::farDistance_)
        .atLeast(0);
}

namespace {

// Copies already placed, bucketed by spacing-sized cells, to refuse ones that stand too close.
class SpacingGrid {
public:
    explicit SpacingGrid(float spacing) : spacing_(spacing) {}

    bool free(float x, float z) const {
        // With no spacing every place is free, and cell must not be reached because it divides by
        // the spacing.
        if (spacing_ <= 0.0f) {
            return true;
        }
        const int cx = cell(x), cz = cell(z);
        // A cell is one spacing wide, so a copy that stands too close can only be in this cell or
        // one of its eight neighbours. With spacing 4, x = 9 is in cell 2, and anything nearer
        // than 4 lies between 5 and 13, which is cells 1 to 3.
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                const auto it = cells_.find(key(cx + dx, cz + dz));
                if (it == cells_.end()) {
                    continue;
                }
                for (const Vec2& p : it->second) {
                    if (glm::distance(p, Vec2{x, z}) < spacing_) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
    void add(float x, float z) {
        if (spacing_ > 0.0f) {
            cells_[key(cell(x), cell(z))].push_back({x, z});
        }
    }

private:
    // floor keeps the cells the same width across zero. With spacing 4, -1 goes to cell -1, while
    // a bare cast would put it in cell 0 together with +1.
    int cell(float v) const { return static_cast<int>(std::floor(v / spacing_)); }
    static std::int64_t key(int x, int z) {
        // x fills the upper half and z the lower. z passes through an unsigned 32-bit type first,
        // otherwise the sign bits of a negative z would spill over x.
        return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
    }
    float spacing_;
    std::unordered_map<std::int64_t, std::vector<Vec2>> cells_;
};

// Without a terrain this stands for flat, dry ground at height 0, so scattering still works in a
// world that has none.
class TerrainGround : public ScatterGround {
public:
    explicit TerrainGround(Terrain* terrain) : terrain_(terrain) {}
    float height(float x, float z) override { return terrain_ ? terrain_->heightAt(x, z) : 0.0f; }
    Vec3 normal(float x, float z) override {
        return terrain_ ? terrain_->normalAt(x, z) : Vec3{0.0f, 1.0f, 0.0f};
    }
    bool water(float x, float z) override { return terrain_ && terrain_->isWater(x, z); }

private:
    Terrain* terrain_;
};

} // namespace

std::vector<ScatterInstance> scatterInstances(const PropScatter& f, const Vec4& area,
                                              ScatterGround& ground) {
    std::vector<ScatterInstance> out;
    if (f.meshes_.empty() || f.count_ <= 0) {
        return out;
    }
    // The seed is taken as 32 unsigned bits, so negative seeds work as well. Changing this formula
    // or the order of the draws below moves the copies in every existing scene.
    Random rng(static_cast<std::uint64_t>(static_cast<std::uint32_t>(f.seed_)) * 2654435761u + 1u);
    // The y of a unit normal is the cosine of the slope, so steeper ground has a smaller y. For 35
    // degrees the limit is about 0.82, and flat ground has 1.
    const float minSlopeY = std::cos(glm::radians(std::clamp(f.maxSlope_, 0.0f, 90.0f)));
    // Sorted here, so a scale written as [max, min] gives the same range.
    const float lo = std::min(f.scale_.x, f.scale_.y), hi = std::max(f.scale_.x, f.scale_.y);
    const float clustering = std::clamp(f.clustering_, 0.0f, 1.0f);
    SpacingGrid spacing(f.spacing_);
    const int variants = static_cast<int>(f.meshes_.size());
    out.reserve(static_cast<std::size_t>(f.count_));
    for (int i = 0; i < f.count_; ++i) {
        // Every try draws the same numbers whether it is kept or not, so one refusal does not
        // shift every later copy.
        const float x = rng.range(area.x, area.z);
        const float z = rng.range(area.y, area.w);
        const float yaw = rng.range(0.0f, 360.0f);
        const float scale = rng.range(lo, hi);
        const int variant = rng.range(0, variants);
        const float keep = rng.value();
        if (clustering > 0.0f) {
            // The noise varies over about 40 metres, which sets the size of the clumps. At
            // clustering 1, noise of 0.6 or less gives a threshold of 0, 0.7 gives 0.4, and 0.85
            // or more gives 1; the copy stays when its keep draw is not above the threshold.
            const float patch =
                valueNoise(x / 40.0f, z / 40.0f, static_cast<std::uint32_t>(f.seed_) * 7919u + 3u);
            // Patchy ground: the higher the clustering, the more of the gaps stay open.
            if (keep > std::clamp((patch - clustering * 0.6f) / (1.0f - clustering * 0.6f) * 1.6f,
                                  0.0f, 1.0f)) {
                continue;
            }
        }
        bool excluded = false;
        for (const ScatterExclusion& e : f.exclude_) {
            if (glm::distance(Vec2{x, z}, e.center) < e.radius) {
                excluded = true;
                break;
            }
        }
        if (excluded || !spacing.free(x, z)) {
            continue;
        }
        const float h = ground.height(x, z);
        // The limits apply to the ground itself, before the copy is sunk into it.
        if (h < f.minHeight_ || h > f.maxHeight_ || ground.normal(x, z).y < minSlopeY) {
            continue;
        }
        if (f.avoidWater_) {
            // Keep clear of the banks too, not only the open water.
            const float r = 3.0f;
            if (ground.water(x, z) || ground.water(x + r, z) || ground.water(x - r, z) ||
                ground.water(x, z + r) || ground.water(x, z - r)) {
                continue;
            }
        }
        // Only a copy that passed every test takes up room; a refused one must not keep its
        // neighbours away.
        spacing.add(x, z);
        // The sink grows with the copy: 0.1 at scale 2 lowers it by 0.2 metres.
        out.push_back({variant, {x, h - f.sink_ * scale, z}, yaw, scale});
    }
    return out;
}

void PropScatter::prepareLoad(LoadWork& work) {
    if (auto* render = world().services().get<RenderSystem>()) {
        for (const auto* names : {&meshes_, &liteMeshes_, &farMeshes_}) {
            warmMeshes(work, render->meshes(), *names);
        }
    }
}

void PropScatter::awake() {
    build();
}

void PropScatter::rebuild() {
    build();
}

void PropScatter::clearChildren() {
    for (Handle<GameObject>& child : children_) {
        // A child may have been destroyed by something else in the meantime; its handle then gives
        // null and is skipped.
        if (GameObject* o = child.get()) {
            world().destroy(*o);
        }
    }
    children_.clear();
}

void PropScatter::build() {
    clearChildren();
    Terrain* terrain = Terrain::main(world());
    Vec4 area = area_;
    // An area without width or depth counts as not set, which covers the all-zero default. The
    // terrain's rectangle is used then, or a 100 metre square around the world origin when there
    // is no terrain.
    if (area.x == area.z || area.y == area.w) {
        if (terrain != nullptr) {
            const HeightField& f = terrain->field();
            const Vec3 o = terrain->transform().position() + f.origin;
            area = {o.x, o.z, o.x + f.extent().x, o.z + f.extent().y};
        } else {
            area = {-50.0f, -50.0f, 50.0f, 50.0f};
        }
    }
    if (meshes_.empty()) {
        log("PropScatter on " + gameObject().path() + ": no meshes to scatter");
    }
    layout_ = placement(terrain, area);
    const ScatterLayout& layout = *layout_;
    // One child for each mesh, and none for a mesh that no copy picked. Both sizes bound the loop
    // because v indexes both lists.
    for (std::size_t v = 0; v < meshes_.size() && v < layout.byVariant.size(); ++v) {
        if (layout.byVariant[v].empty()) {
            continue;
        }
        GameObject& child = world().createObject(meshes_[v], &transform());
        child.setLayer(gameObject().layer());
        auto& props = child.addComponent<InstancedProps>();
        props.mesh_ = meshes_[v];
        props.material_ = material_;
        props.castShadows_ = castShadows_;
        props.cellSize_ = cellSize_;
        props.drawDistance_ = drawDistance_;
        props.liteMesh_ = v < liteMeshes_.size() ? liteMeshes_[v] : std::string{};
        props.farMesh_ = v < farMeshes_.size() ? farMeshes_[v] : std::string{};
        props.liteDistance_ = liteDistance_;
        props.farDistance_ = farDistance_;
        props.setTransforms(layout.byVariant[v]);
        children_.push_back(child.handle());
    }
    for (const ScatterLayout::Cell& cell : layout.cells) {
        GameObject& body = world().createObject(gameObject().name() + " colliders", &transform());
        body.setLayer(gameObject().layer());
        body.transform().setPosition(cell.centre);
        // Shapes first, body after: an empty compound would be refused.
        body.setActive(false);
        body.addComponent<CompoundCollider>().setParts(cell.parts);
        body.setActive(true);
        children_.push_back(body.handle());
    }
}

// Gives the layout for the present fields, made at most once per key when the world has a cache.
// Whatever makeScatterLayout depends on has to be part of the key, or a stale layout would be
// returned.
std::shared_ptr<const ScatterLayout> PropScatter::placement(Terrain* terrain, const Vec4& area) {
    const Mat4 localToWorld = transform().localToWorld();
    auto* cache = world().services().get<ContentCache>();
    std::string key;
    if (cache != nullptr) {
        key = scatterLayoutKey(*this, area, terrain, localToWorld);
        if (auto kept = cache->find<ScatterLayout>(key)) {
            return kept;
        }
    }
    TerrainGround ground(terrain);
    auto made = makeScatterLayout(*this, area, ground, localToWorld);
    if (cache != nullptr) {
        // The cache and this component hold the same layout from here on, which is why it is
        // handed out as const.
        cache->put<ScatterLayout>(key, made, made->bytes());
    }
    return made;
}

const std::vector<ScatterInstance>& PropScatter::instances() const {
    // Static, so the reference stays valid after the call when nothing has been placed yet.
    // Otherwise it points into layout_, and callers should not keep it across a rebuild.
    static const std::vector<ScatterInstance> none;
    return layout_ ? layout_->instances : none;
}

} // namespace engine
