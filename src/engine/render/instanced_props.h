#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/render/material_look.h"

#include <string>
#include <vector>

namespace engine {

class Renderer;

struct PropPlacement {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};

    static void describe(RecordBuilder<PropPlacement>& r) {
        r.field("position", &PropPlacement::position)
            .field("rotation", &PropPlacement::rotation)
            .field("scale", &PropPlacement::scale);
    }
};

// Many copies of one mesh (a forest, boulders, grass tufts) placed relative to this object. They
// are meant to stand still: they go to the GPU once, in square cells so that the cells out of
// view are skipped, and again only when the list or the object's placement changes.
class InstancedProps : public Component {
public:
    void setPlacements(std::vector<PropPlacement> placements);
    void setTransforms(const std::vector<Mat4>& localTransforms);
    const std::vector<Mat4>& localTransforms() const;
    std::size_t count() const { return localTransforms().size(); }

    // Cells for the renderer: (re)made when needed. Returns the buffers to draw.
    const std::vector<std::uint32_t>& gpuCells(Renderer& renderer, std::uint32_t mesh);
    void releaseGpu();
    void onDestroy() override { releaseGpu(); }

    std::string mesh_;
    MaterialLook material_;
    std::vector<PropPlacement> instances_;
    bool castShadows_ = true;
    float cellSize_ = 64.0f;
    // Cells farther than this from the camera are not drawn (0: always drawn).
    float drawDistance_ = 0.0f;

private:
    mutable std::vector<Mat4> transforms_;
    mutable bool transformsDirty_ = true;
    bool explicitTransforms_ = false;
    std::vector<std::uint32_t> cells_;
    Renderer* cellsRenderer_ = nullptr;
    std::uint32_t cellsMesh_ = 0;
    Mat4 cellsPlacement_{0.0f};
    std::size_t cellsCount_ = static_cast<std::size_t>(-1);
    std::size_t version_ = 0;
    std::size_t cellsVersion_ = static_cast<std::size_t>(-1);
};

} // namespace engine
