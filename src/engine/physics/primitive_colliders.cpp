/*
 * Keeps collider dimensions unscaled and applies the object's scale only when shape() is asked for
 * a ShapeDesc. Each setter stores its value first and calls shapeChanged() second, so whatever
 * reacts to the change reads the new value. The registrations at the end expose the same setters
 * and getters as properties, under one shared size limit.
 */
#include "engine/physics/primitive_colliders.h"

#include "engine/core/registry.h"
#include "engine/physics/setter_field.h"

#include <algorithm>

namespace engine {

namespace {
// Metres. Bullet's broadphase and contact tolerances are tuned for shapes of centimetres to
// hundreds of metres; far larger ones give overflowing bounds and jittering contacts.
constexpr double kMaxColliderSize = 1000.0;
} // namespace

void BoxCollider::setSize(const Vec3& size) {
    size_ = size;
    shapeChanged();
}

ShapeDesc BoxCollider::shape(const Vec3& scale) const {
    // The box is described by half extents: size (2, 4, 2) at scale (1, 0.5, 1) gives (1, 1, 1).
    return ShapeDesc::box(size_ * scale * 0.5f);
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

ShapeDesc SphereCollider::shape(const Vec3& scale) const {
    // A sphere can't stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    return ShapeDesc::sphere(radius_ * std::max({scale.x, scale.y, scale.z}));
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

ShapeDesc CapsuleCollider::shape(const Vec3& scale) const {
    // The cross-section has to stay round, so the larger of X and Z scales the radius; Y scales
    // only the height.
    return ShapeDesc::capsule(radius_ * std::max(scale.x, scale.z), height_ * scale.y);
}

PROWL_COMPONENT(BoxCollider) {
    t.base<Collider>()
        .property("size", setterField(&BoxCollider::setSize))
        .getter(&BoxCollider::size)
        .range(0, kMaxColliderSize)
        .clampOnLoad()
        .help("Edge lengths in metres, before the object's scale.");
}

PROWL_COMPONENT(SphereCollider) {
    t.base<Collider>()
        .property("radius", setterField(&SphereCollider::setRadius))
        .getter(&SphereCollider::radius)
        .range(0, kMaxColliderSize)
        .clampOnLoad();
}

PROWL_COMPONENT(CapsuleCollider) {
    t.base<Collider>()
        .property("radius", setterField(&CapsuleCollider::setRadius))
        .getter(&CapsuleCollider::radius)
        .range(0, kMaxColliderSize)
        .clampOnLoad()
        .property("height", setterField(&CapsuleCollider::setHeight))
        .getter(&CapsuleCollider::height)
        .range(0, kMaxColliderSize)
        .clampOnLoad();
}

} // namespace engine
