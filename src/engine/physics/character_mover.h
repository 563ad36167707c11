#pragma once

#include "engine/physics/collider.h"

#include <vector>

namespace engine {

class GameObject;

// What a move touched: the game pushes "Dragable" bodies from these.
struct MoverHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

// A capsule moved by game code, sliding along what it meets, climbing steps up to stepOffset
// and slopes up to slopeLimit. The transform sits at `center` below the capsule's middle.
class CharacterMover : public Collider {
public:
    CharacterMover() { upright_ = true; }
    // Moves by `motion` this call; returns MoveFlags (kMoveBelow, kMoveSides, kMoveAbove).
    std::uint32_t move(const Vec3& motion);
    std::uint32_t collisionFlags() const;
    bool isGrounded() const;
    Vec3 velocity() const;
    const std::vector<MoverHit>& hits() const { return hits_; }

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float offset);
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float width);
    // Drawn between its last two fixed steps: for movers moved from fixedUpdate.
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool interpolate);

protected:
    ShapeDesc shape(const Vec3& scale) const override;
    BodyId createBody(PhysicsWorld& physics, const Vec3& position, const Quat& rotation) override;

private:
    void applyLimits();

    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.02f;
    bool interpolate_ = false;
    std::vector<MoverHit> hits_;
};

} // namespace engine
