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

// Where a square of copies lies on the ground (world x, z) and where their matrices are: a range
// of the props' one GPU buffer, which holds the copies cell by cell, each block's and region's
// cells together, so that neighbours drawn with one mesh can go in one draw.
struct PropCell {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    std::uint32_t buffer = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    Vec4 sphere{0.0f}; // world space, round every copy in the range

    // Metres from `eye` to the nearest point of the square, height ignored.
    float distanceFrom(const Vec3& eye) const;
};

// A block of 2 x 2 cells drawn at once with the lite or far mesh when it lies far enough.
struct PropBlock {
    PropCell whole;
    std::vector<PropCell> cells;
};

// A region of 4 x 4 blocks: far away it is one buffer of all its copies with the far mesh, so
// the distant forest costs a few draws.
struct PropRegion {
    PropCell whole;
    std::vector<PropBlock> blocks;
};

// Many copies of one mesh (a forest, boulders, grass tufts) placed relative to this object. They
// are meant to stand still: they go to the GPU once, in square cells so that the cells out of
// view are skipped, and again only when the list or the object's placement changes.
//
// Detail by distance: a region or block wholly beyond farDistance is drawn at once with the far
// mesh, a block wholly beyond liteDistance at once with the lite mesh; the others cell by cell,
// the mesh in cells nearer than liteDistance and the lite or far mesh in the others. Nothing is
// drawn beyond drawDistance. Shadows come from the lite mesh. The quality setting scales all
// three.
class InstancedProps : public Component {
public:
    void setPlacements(std::vector<PropPlacement> placements);
    void setTransforms(const std::vector<Mat4>& localTransforms);
    const std::vector<Mat4>& localTransforms() const;
    std::size_t count() const { return localTransforms().size(); }

    // Regions for the renderer: (re)made when needed.
    const std::vector<PropRegion>& gpuRegions(Renderer& renderer, std::uint32_t mesh);
    // The world matrices in the GPU buffer's order, as gpuRegions() last made it.
    const std::vector<Mat4>& gpuOrder() const { return ordered_; }
    void releaseGpu();
    void onDestroy() override { releaseGpu(); }

    std::string mesh_;
    MaterialLook material_;
    std::vector<PropPlacement> instances_;
    bool castShadows_ = true;
    float cellSize_ = 64.0f;
    // Cells farther than this from the camera are not drawn (0: always drawn).
    float drawDistance_ = 0.0f;
    std::string liteMesh_;      // empty: the mesh itself
    std::string farMesh_;       // empty: the lite mesh
    float liteDistance_ = 0.0f; // 0: the mesh at every distance
    float farDistance_ = 0.0f;  // 0: no far mesh

private:
    mutable std::vector<Mat4> transforms_;
    mutable bool transformsDirty_ = true;
    bool explicitTransforms_ = false;
    std::vector<PropRegion> regions_;
    std::vector<Mat4> ordered_;
    std::uint32_t buffer_ = 0;
    Renderer* cellsRenderer_ = nullptr;
    std::uint32_t cellsMesh_ = 0;
    Mat4 cellsPlacement_{0.0f};
    std::size_t cellsCount_ = static_cast<std::size_t>(-1);
    std::size_t version_ = 0;
    std::size_t cellsVersion_ = static_cast<std::size_t>(-1);
};

} // namespace engine
