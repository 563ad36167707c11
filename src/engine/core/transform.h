/*
 * Declares the scene tree's node: a local pose, links to parent and children, and a cached world
 * matrix. World values are computed from the local ones through the parents, and setting a world
 * value rewrites the local pose. The links are plain pointers that own nothing, so a transform
 * must be detached before its object is freed.
 */
#pragma once

#include "engine/core/math.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent, with the world pose
// derived on demand and cached until something above changes.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerDegrees(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    // Parents' scales multiplied per axis: 2 under 3 gives 6.
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerDegrees(degrees)); }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    // Turns the direction without scaling or moving it, so its length is kept; transformPoint
    // applies all three.
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // In Self space the delta is turned by the object's rotation but not scaled.
    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegreesDelta, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& target, const Vec3& up = kUp);

    Transform* parent() const { return parent_; }
    // Re-parents; keepWorldPose keeps the world position and rotation as they are.
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    // An index out of range throws, as the list is read with at().
    Transform& child(std::size_t index) const { return *children_.at(index); }
    // This is the live list: re-parenting or destroying a child while walking it changes it, so
    // copy it first, as World::destroyNow does.
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t siblingIndex() const;
    // Child by name path ("body/neck/head") below this transform, or nullptr.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    Transform& root();

private:
    friend class GameObject;
    friend class World;
    // Relies on the rule that below a dirty transform everything is dirty too, which lets it stop
    // early.
    void markDirty();
    // Only unlinks: it neither marks the pose dirty nor tells the owner, which setParent does
    // itself.
    void detachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    // Mutable so that the const getters can refill the cache; valid only while dirty_ is false.
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
};

} // namespace engine
