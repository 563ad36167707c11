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
        .field("drawDistance", &InstancedProps::drawDistance_);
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

void InstancedProps::releaseGpu() {
    if (cellsRenderer_ != nullptr) {
        for (std::uint32_t id : cells_) {
            cellsRenderer_->destroyInstanceBuffer(id);
        }
    }
    cells_.clear();
    cellsRenderer_ = nullptr;
    cellsVersion_ = static_cast<std::size_t>(-1);
}

const std::vector<std::uint32_t>& InstancedProps::gpuCells(Renderer& renderer, std::uint32_t mesh) {
    const Mat4& placement = transform().localToWorld();
    const std::vector<Mat4>& local = localTransforms();
    if (cellsRenderer_ == &renderer && cellsMesh_ == mesh && cellsVersion_ == version_ &&
        cellsPlacement_ == placement && cellsCount_ == local.size()) {
        return cells_;
    }
    releaseGpu();
    const float cell = cellSize_ > 1.0f ? cellSize_ : 1.0f;
    std::map<std::pair<int, int>, std::vector<Mat4>> byCell;
    for (const Mat4& m : local) {
        const Mat4 world = placement * m;
        const auto key = std::make_pair(static_cast<int>(std::floor(world[3].x / cell)),
                                        static_cast<int>(std::floor(world[3].z / cell)));
        byCell[key].push_back(world);
    }
    for (const auto& [key, transforms] : byCell) {
        if (const InstanceBufferId id = renderer.createInstanceBuffer(mesh, transforms)) {
            cells_.push_back(id);
        }
    }
    cellsRenderer_ = &renderer;
    cellsMesh_ = mesh;
    cellsVersion_ = version_;
    cellsPlacement_ = placement;
    cellsCount_ = local.size();
    return cells_;
}

} // namespace engine
