/*
 * Turns a scatter's fields into placed copies with draw matrices and collider parts, and into a
 * text key for caching that result. The key is built from the inputs alone, without placing
 * anything, so a field that affects the build must also go into the key or a stale layout could be
 * reused. The build runs in order: instances first, then matrices and cells, both derived from
 * those instances.
 */
#include "engine/runtime/scatter_layout.h"

#include "engine/runtime/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

namespace engine {

namespace {

// Nine significant digits keep any two different floats apart, and the leading bar stops
// neighbours merging: 1, 23 and 12, 3 give "|1|23" and "|12|3".
void addNumber(std::string& key, double v) {
    char text[32];
    std::snprintf(text, sizeof text, "|%.9g", v);
    key += text;
}

void addNumbers(std::string& key, const float* v, int n) {
    for (int i = 0; i < n; ++i) {
        addNumber(key, static_cast<double>(v[i]));
    }
}

} // namespace

// An estimate from element counts; spare vector capacity is not included.
std::size_t ScatterLayout::bytes() const {
    std::size_t total = sizeof(ScatterLayout) + instances.size() * sizeof(ScatterInstance);
    for (const auto& matrices : byVariant) {
        total += matrices.size() * sizeof(Mat4);
    }
    for (const Cell& c : cells) {
        total += sizeof(Cell) + c.parts.size() * sizeof(ColliderPart);
    }
    return total;
}

std::string scatterLayoutKey(const PropScatter& f, const Vec4& area, const Terrain* terrain,
                             const Mat4& localToWorld) {
    std::string key = "scatter";
    for (const std::string& mesh : f.meshes_) {
        key += "|" + mesh;
    }
    addNumber(key, f.count_);
    addNumbers(key, &area.x, 4);
    addNumber(key, f.seed_);
    addNumber(key, f.spacing_);
    addNumbers(key, &f.scale_.x, 2);
    addNumber(key, f.minHeight_);
    addNumber(key, f.maxHeight_);
    addNumber(key, f.maxSlope_);
    addNumber(key, f.avoidWater_ ? 1 : 0);
    addNumber(key, f.clustering_);
    for (const ScatterExclusion& e : f.exclude_) {
        addNumbers(key, &e.center.x, 2);
        addNumber(key, e.radius);
    }
    addNumber(key, static_cast<int>(f.collider_));
    addNumber(key, f.colliderRadius_);
    addNumber(key, f.colliderHeight_);
    addNumber(key, f.sink_);
    addNumber(key, f.cellSize_);
    addNumbers(key, &localToWorld[0][0], 16);
    // The build key covers only the terrain's fields, so its position is added separately: moving
    // the terrain changes the ground under the scatter.
    if (terrain != nullptr) {
        const Vec3 at = terrain->transform().position();
        key += "|on " + terrain->buildKey();
        addNumbers(key, &at.x, 3);
    } else {
        key += "|no terrain";
    }
    return key;
}

std::shared_ptr<const ScatterLayout> makeScatterLayout(const PropScatter& f, const Vec4& area,
                                                       ScatterGround& ground,
                                                       const Mat4& localToWorld) {
    auto layout = std::make_shared<ScatterLayout>();
    layout->instances = scatterInstances(f, area, ground);

    // Drawn in world space: the children sit at the origin whatever the scatter's placement.
    const Mat4 toLocal = glm::inverse(localToWorld);
    // Sized by mesh, so a mesh without copies keeps an empty list; each variant must be a valid
    // index into meshes_.
    layout->byVariant.resize(f.meshes_.size());
    for (const ScatterInstance& s : layout->instances) {
        const Mat4 m = glm::translate(Mat4{1.0f}, s.position) *
                       glm::rotate(Mat4{1.0f}, glm::radians(s.yaw), Vec3{0.0f, 1.0f, 0.0f}) *
                       glm::scale(Mat4{1.0f}, Vec3{s.scale});
        layout->byVariant[static_cast<std::size_t>(s.variant)].push_back(toLocal * m);
    }
    if (f.collider_ == ScatterCollider::None || layout->instances.empty()) {
        return layout;
    }
    // One static compound body per cell keeps the broadphase small and queries local.
    const float cell = std::max(f.cellSize_, 8.0f);
    // The pointers stay valid because instances no longer grows.
    std::map<std::pair<int, int>, std::vector<const ScatterInstance*>> cells;
    for (const ScatterInstance& s : layout->instances) {
        // Floor, not a bare cast: with 8 m cells, x = -3 belongs to cell -1, while truncation
        // would put it in cell 0 together with x = 3.
        cells[{static_cast<int>(std::floor(s.position.x / cell)),
               static_cast<int>(std::floor(s.position.z / cell))}]
            .push_back(&s);
    }
    for (const auto& [key, list] : cells) {
        ScatterLayout::Cell& out = layout->cells.emplace_back();
        // Cell -1 of 8 m is centred at -4. Height stays 0, so parts keep the instance's full y.
        out.centre = {(static_cast<float>(key.first) + 0.5f) * cell, 0.0f,
                      (static_cast<float>(key.second) + 0.5f) * cell};
        out.parts.reserve(list.size());
        for (const ScatterInstance* s : list) {
            ColliderPart p;
            const float r = f.colliderRadius_ * s->scale;
            if (f.collider_ == ScatterCollider::Trunk) {
                p.shape = "capsule";
                p.radius = r;
                // Never shorter than the diameter: radius 1 and height 1.5 give 2.
                p.height = std::max(f.colliderHeight_ * s->scale, 2.0f * r);
                p.center = s->position - out.centre + Vec3{0.0f, 0.5f * p.height, 0.0f};
            } else {
                p.shape = "sphere";
                p.radius = r;
                // Raised by half a radius, so the sphere is partly sunk: radius 2 reaches from 1
                // below the instance's position to 3 above.
                p.center = s->position - out.centre + Vec3{0.0f, r * 0.5f, 0.0f};
            }
            out.parts.push_back(p);
        }
    }
    return layout;
}

} // namespace engine
