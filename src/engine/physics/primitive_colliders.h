/*
 * Declares colliders that store their dimensions before scaling and hand the scaled shape to
 * Collider through the shape() override.
 */
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

protected:
    ShapeDesc shape(const Vec3& scale) const override;

private:
    Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    ShapeDesc shape(const Vec3& scale) const override;

private:
    // Gives a diameter of 1, the same width as the default box.
    float radius_ = 0.5f;
};

// Stands along the object's Y axis; height includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);

protected:
    ShapeDesc shape(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
    // With radius 0.5 this leaves a straight section of 2.0 - 2 * 0.5 = 1 between the caps.
    float height_ = 2.0f;
};

} // namespace engine
