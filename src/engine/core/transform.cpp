/*
 * Stores each object's pose as local position, rotation and scale, and derives the world matrix
 * from the parent chain when it is asked for. The local setters mark the transform and its
 * descendants dirty; localToWorld then recomputes what is dirty, parents first. The world setters
 * convert into the parent's space and end in the local ones, so the cache has one way to go stale
 * besides a change of parent.
 */
#include "engine/core/transform.h"

#include "engine/core/object.h"

#include <algorithm>

namespace engine {

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    // Normalized here so that rounding from repeated small rotations cannot build up into scaling
    // in the matrix.
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

namespace {

// translate * rotate * scale written out: the same numbers without two full matrix products.
Mat4 localMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns applies the scale before the rotation, along the object's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4{position, 1.0f};
    return m;
}

// parent * local for a local matrix whose bottom row is 0 0 0 1, summed in glm's order, so the
// result is the full product's; the terms that multiply by that row's zeros are left out.
Mat4 timesLocal(const Mat4& parent, const Mat4& local) {
    Mat4 m;
    for (int c = 0; c < 3; ++c) {
        m[c] = parent[0] * local[c][0] + parent[1] * local[c][1] + parent[2] * local[c][2];
    }
    m[3] = parent[0] * local[3][0] + parent[1] * local[3][1] + parent[2] * local[3][2] + parent[3];
    return m;
}

} // namespace

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        const Mat4 local = localMatrix(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? timesLocal(parent_->localToWorld(), local) : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
    // Built from the rotations alone, never from the matrix, whose columns also carry scale.
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    // A product per axis that leaves out rotation, so it is inexact under a turned parent with
    // uneven scale.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    // Solves parent * local = q for local.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return Vec3(localToWorld() * Vec4(p, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1.0f));
}

void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& d, Space space) {
    const Quat q = eulerDegrees(d);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(dir) > 1e-6f) {
        setRotation(lookRotation(dir, up));
    }
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    // A parent that is this transform or one of its descendants would close a loop, and the walks
    // up the parents would never end.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) {
        return;
    }
    // Read before the link changes, since both depend on the old parent. Scale is not carried
    // over: a local scale of 1 moved under a parent of scale 2 doubles the object's size.
    const Vec3 pos = position();
    const Quat rot = rotation();
    detachFromParent();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    markDirty();
    if (keepWorldPose) {
        setPosition(pos);
        setRotation(rot);
    }
    owner_->refreshActiveInHierarchy();
}

void Transform::detachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) {
        return 0;
    }
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        // For "body/neck/head" the first round takes "body" and leaves "neck/head". An empty path
        // gives this transform itself.
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* c : current->children_) {
            // The first child of that name is followed for good; a later sibling of the same name
            // is not tried if the rest of the path fails.
            if (c->owner_->name() == name) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

bool Transform::isChildOf(const Transform& other) const {
    // Starts at the parent, so a transform does not count as its own child.
    for (const Transform* p = parent_; p; p = p->parent_) {
        if (p == &other) {
            return true;
        }
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

void Transform::markDirty() {
    // A dirty transform's descendants are dirty already: computing any of them cleans it first.
    if (dirty_) {
        return;
    }
    dirty_ = true;
    for (auto* c : children_) {
        c->markDirty();
    }
}

} // namespace engine
