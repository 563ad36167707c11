#pragma once

#include "engine/physics/collider.h"

#include <string>
#include <vector>

namespace engine {

class LoadContext;
template <class T> class RecordBuilder;

// Terrain from a height grid; sample (0, 0) sits at the object's position, the grid spreads
// along +X and +Z. The terrain generator hands it the same heights it draws.
class TerrainCollider : public Collider {
public:
    void setHeights(std::shared_ptr<const HeightGrid> grid);
    void setHeights(int width, int depth, float cellSize, std::vector<float> heights);
    const HeightGrid* grid() const { return grid_.get(); }

protected:
    ShapeDesc shape(const Vec3& scale) const override;
    bool hasShape() const override { return grid_ != nullptr; }

private:
    friend struct TerrainFields;
    std::shared_ptr<const HeightGrid> grid_;
};

// A static triangle mesh (rocks, buildings); never dynamic.
class MeshCollider : public Collider {
public:
    void setMesh(std::shared_ptr<const TriangleMesh> mesh);
    const TriangleMesh* mesh() const { return mesh_.get(); }

protected:
    ShapeDesc shape(const Vec3& scale) const override;
    bool hasShape() const override { return mesh_ != nullptr; }

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

// One primitive of a CompoundCollider.
struct ColliderPart {
    std::string shape = "box"; // box, sphere or capsule
    Vec3 center{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;

    static void describe(RecordBuilder<ColliderPart>& r);
};

// Several primitives moving as one body.
class CompoundCollider : public Collider {
public:
    const std::vector<ColliderPart>& parts() const { return parts_; }
    void setParts(std::vector<ColliderPart> parts);

protected:
    ShapeDesc shape(const Vec3& scale) const override;

private:
    std::vector<ColliderPart> parts_;
};

} // namespace engine
