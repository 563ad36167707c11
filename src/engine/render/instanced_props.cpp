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

void InstancedProps::setPlacements(std::vector<PropPlacement> placements) {
    instances_ = std::move(placements);
    explicitTransforms_ = false;
    transformsDirty_ = true;
    ++version_;
}

void InstancedProps::setTransforms(const std::vector<Mat4>& localTransforms) {
    transforms_ = localTransforms;
    explicitTransforms_ = true;
    transformsDirty_ = false;
    ++version_;
}

const std::vector<Mat4>& InstancedProps::localTransforms() const {
    if (!explicitTransforms_ && (transformsDirty_ || transforms_.size() != instances_.size())) {
        transforms_.clear();
        for (const PropPlacement& p : instances_) {
            transforms_.push_back(glm::translate(Mat4{1.0f}, p.position) *
                                  glm::mat4_cast(p.rotation) * glm::scale(Mat4{1.0f}, p.scale));
        }
        transformsDirty_ = false;
    }
    return transforms_;
}

float PropCell::distanceFrom(const Vec3& eye) const {
    const Vec2 p{eye.x, eye.z};
    return glm::length(p - glm::clamp(p, min, max));
}

void InstancedProps::releaseGpu() {
    if (cellsRenderer_ != nullptr) {
        for (const PropBlock& block : blocks_) {
            cellsRenderer_->destroyInstanceBuffer(block.whole.buffer);
            for (const PropCell& cell : block.cells) {
                cellsRenderer_->destroyInstanceBuffer(cell.buffer);
            }
        }
    }
    blocks_.clear();
    cellsRenderer_ = nullptr;
    cellsVersion_ = static_cast<std::size_t>(-1);
}

const std::vector<PropBlock>& InstancedProps::gpuBlocks(Renderer& renderer, std::uint32_t mesh) {
    const Mat4& placement = transform().localToWorld();
    const std::vector<Mat4>& local = localTransforms();
    if (cellsRenderer_ == &renderer && cellsMesh_ == mesh && cellsVersion_ == version_ &&
        cellsPlacement_ == placement && cellsCount_ == local.size()) {
        return blocks_;
    }
    releaseGpu();
    constexpr int kCellsPerBlock = 4;
    const float cell = cellSize_ > 1.0f ? cellSize_ : 1.0f;
    using Key = std::pair<int, int>;
    std::map<Key, std::map<Key, std::vector<Mat4>>> byBlock;
    const auto blockOf = [](int c) {
        return c >= 0 ? c / kCellsPerBlock : -((-c + kCellsPerBlock - 1) / kCellsPerBlock);
    };
    for (const Mat4& m : local) {
        const Mat4 world = placement * m;
        const Key key{static_cast<int>(std::floor(world[3].x / cell)),
                      static_cast<int>(std::floor(world[3].z / cell))};
        byBlock[{blockOf(key.first), blockOf(key.second)}][key].push_back(world);
    }
    const auto square = [cell](const Key& k, float cells) {
        const Vec2 min{static_cast<float>(k.first) * cell * cells,
                       static_cast<float>(k.second) * cell * cells};
        return std::make_pair(min, min + Vec2{cell * cells});
    };
    for (const auto& [blockKey, cells] : byBlock) {
        PropBlock block;
        std::vector<Mat4> all;
        for (const auto& [key, transforms] : cells) {
            const InstanceBufferId id = renderer.createInstanceBuffer(mesh, transforms);
            if (id == 0) {
                continue;
            }
            const auto [min, max] = square(key, 1.0f);
            block.cells.push_back(PropCell{min, max, id});
            all.insert(all.end(), transforms.begin(), transforms.end());
        }
        if (block.cells.empty()) {
            continue;
        }
        const auto [min, max] = square(blockKey, static_cast<float>(kCellsPerBlock));
        block.whole = PropCell{min, max, renderer.createInstanceBuffer(mesh, all)};
        blocks_.push_back(std::move(block));
    }
    cellsRenderer_ = &renderer;
    cellsMesh_ = mesh;
    cellsVersion_ = version_;
    cellsPlacement_ = placement;
    cellsCount_ = local.size();
    return blocks_;
}

} // namespace engine
