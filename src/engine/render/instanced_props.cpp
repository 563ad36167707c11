/*
 * Keeps many copies of one mesh and sorts them by position into cells, blocks and regions that all
 * draw from a single GPU instance buffer. The setters store placements or ready matrices and raise
 * a version; localTransforms builds matrices from placements on demand. gpuRegions compares that
 * version and its other inputs with those of the last build, and on a difference releases the old
 * buffer and groups, uploads and records everything anew.
 */
#include "engine/render/instanced_props.h"

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

namespace engine {

PROWL_COMPONENT(InstancedProps) {
    t.field("mesh", &InstancedProps::mesh_)
        .field("material", &InstancedProps::material_)
        .field("instances", &InstancedProps::instances_)
        .field("castShadows", &InstancedProps::castShadows_)
        .field("cellSize", &InstancedProps::cellSize_)
        .field("drawDistance", &InstancedProps::drawDistance_)
        .atLeast(0)
        .field("liteMesh", &InstancedProps::liteMesh_)
        .field("farMesh", &InstancedProps::farMesh_)
        .field("liteDistance", &InstancedProps::liteDistance_)
        .atLeast(0)
        .help("Metres from which cells draw the lite mesh; 0 never.")
        .field("farDistance", &InstancedProps::farDistance_)
        .atLeast(0)
        .help("Metres beyond which whole blocks draw the far mesh; 0 never.");
}

// Leaves the matrices to the next localTransforms call; raising the version makes gpuRegions
// rebuild.
void InstancedProps::setPlacements(std::vector<PropPlacement> placements) {
    instances_ = std::move(placements);
    explicitTransforms_ = false;
    transformsDirty_ = true;
    ++version_;
}

// These matrices take precedence over instances_, which stays stored but unused until
// setPlacements is called again.
void InstancedProps::setTransforms(const std::vector<Mat4>& localTransforms) {
    transforms_ = localTransforms;
    explicitTransforms_ = true;
    transformsDirty_ = false;
    ++version_;
}

const std::vector<Mat4>& InstancedProps::localTransforms() const {
    // The size comparison also catches an instances_ list whose length changed without going
    // through setPlacements. Explicit matrices skip the rebuild, which would overwrite them.
    if (!explicitTransforms_ && (transformsDirty_ || transforms_.size() != instances_.size())) {
        transforms_.clear();
        for (const PropPlacement& p : instances_) {
            // Read right to left: scale, then rotate, then move, so the scale follows the prop's
            // own axes and the position is not scaled.
            transforms_.push_back(glm::translate(Mat4{1.0f}, p.position) *
                                  glm::mat4_cast(p.rotation) * glm::scale(Mat4{1.0f}, p.scale));
        }
        transformsDirty_ = false;
    }
    return transforms_;
}

// Horizontal distance to the cell's square, 0 inside it; min.y and max.y hold z. For a square from
// (0, 0) to (10, 10), an eye at x 13, z 14 is (3, 4) away, so 5, whatever its height.
float PropCell::distanceFrom(const Vec3& eye) const {
    const Vec2 p{eye.x, eye.z};
    return glm::length(p - glm::clamp(p, min, max));
}

// The buffer goes back to the renderer that made it, which must still exist. Clearing the pointer
// prevents a second destroy and makes the next gpuRegions call rebuild.
void InstancedProps::releaseGpu() {
    if (cellsRenderer_ != nullptr) {
        cellsRenderer_->destroyInstanceBuffer(buffer_);
    }
    buffer_ = 0;
    regions_.clear();
    ordered_.clear();
    cellsRenderer_ = nullptr;
    cellsVersion_ = static_cast<std::size_t>(-1);
}

namespace {

using CellKey = std::pair<int, int>;

// Floor division, so that cells left of and below the origin group like the others.
int groupOf(int index, int size) {
    // With size 2, indices -2 and -1 give -1, and -3 gives -2. Plain division would put -1 in
    // group 0 beside 0 and 1.
    return index >= 0 ? index / size : -((-index + size - 1) / size);
}

CellKey groupOf(const CellKey& key, int size) {
    return {groupOf(key.first, size), groupOf(key.second, size)};
}

} // namespace

const std::vector<PropRegion>& InstancedProps::gpuRegions(Renderer& renderer, std::uint32_t mesh) {
    const Mat4& placement = transform().localToWorld();
    const std::vector<Mat4>& local = localTransforms();
    // The buffer holds world matrices, so moving the object rebuilds it just as a new mesh,
    // renderer or set of copies does.
    if (cellsRenderer_ == &renderer && cellsMesh_ == mesh && cellsVersion_ == version_ &&
        cellsPlacement_ == placement && cellsCount_ == local.size()) {
        return regions_;
    }
    releaseGpu();
    // A block is 2 x 2 cells and a region 4 x 4 blocks, so a region spans 8 x 8 cells.
    constexpr int kCellsPerBlock = 2;
    constexpr int kBlocksPerRegion = 4;
    // Keeps the divisor at 1 or more, even for a zero or negative cellSize_.
    const float cell = cellSize_ > 1.0f ? cellSize_ : 1.0f;
    std::map<CellKey, std::map<CellKey, std::map<CellKey, std::vector<Mat4>>>> byRegion;
    for (const Mat4& m : local) {
        const Mat4 world = placement * m;
        // Uses the copy's origin, not its extent. With cell 10, x = -25 falls in cell -3, block -2
        // and region -1, whose squares start at -30, -40 and -80.
        const CellKey key{static_cast<int>(std::floor(world[3].x / cell)),
                          static_cast<int>(std::floor(world[3].z / cell))};
        const CellKey block = groupOf(key, kCellsPerBlock);
        byRegion[groupOf(block, kBlocksPerRegion)][block][key].push_back(world);
    }
    // Every copy once, in region, block and cell order; a block or region is then the range of
    // its cells.
    std::vector<Mat4>& ordered = ordered_;
    ordered.clear();
    ordered.reserve(local.size());
    const Vec4 meshSphere = renderer.meshBounds(mesh);
    // Counts everything appended since first, so it must run right after a group's copies are in
    // and before the next group's. The buffer stays 0 here because it can be created only once all
    // copies are in order.
    const auto square = [&](const CellKey& k, float cells, std::size_t first) {
        const Vec2 min{static_cast<float>(k.first) * cell * cells,
                       static_cast<float>(k.second) * cell * cells};
        const std::size_t count = ordered.size() - first;
        return PropCell{min,
                        min + Vec2{cell * cells},
                        0,
                        static_cast<std::uint32_t>(first),
                        static_cast<std::uint32_t>(count),
                        sphereAroundCopies(meshSphere, ordered.data() + first, count)};
    };
    for (const auto& [regionKey, blocks] : byRegion) {
        PropRegion region;
        const std::size_t regionFirst = ordered.size();
        for (const auto& [blockKey, cells] : blocks) {
            PropBlock block;
            const std::size_t blockFirst = ordered.size();
            for (const auto& [key, transforms] : cells) {
                const std::size_t cellFirst = ordered.size();
                ordered.insert(ordered.end(), transforms.begin(), transforms.end());
                block.cells.push_back(square(key, 1.0f, cellFirst));
            }
            block.whole = square(blockKey, kCellsPerBlock, blockFirst);
            region.blocks.push_back(std::move(block));
        }
        region.whole = square(regionKey, kCellsPerBlock * kBlocksPerRegion, regionFirst);
        regions_.push_back(std::move(region));
    }
    // Without copies there is no buffer to create and regions_ stays empty.
    buffer_ = ordered.empty() ? 0 : renderer.createInstanceBuffer(mesh, ordered);
    // Hands the one buffer to all three levels, which differ only in the range they draw from it.
    for (PropRegion& region : regions_) {
        region.whole.buffer = buffer_;
        for (PropBlock& block : region.blocks) {
            block.whole.buffer = buffer_;
            for (PropCell& c : block.cells) {
                c.buffer = buffer_;
            }
        }
    }
    // Must record the same values that the early return at the top compares, or stale groups would
    // be returned.
    cellsRenderer_ = &renderer;
    cellsMesh_ = mesh;
    cellsVersion_ = version_;
    cellsPlacement_ = placement;
    cellsCount_ = local.size();
    return regions_;
}

} // namespace engine
