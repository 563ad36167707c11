#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/layer_mask.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace game {

// The follow camera: trails its target from behind and above, turning after the target's heading
// (and tilting with its pitch) with a smoothed lag, and pulls in when something of the blocking
// layers stands between, keeping a margin so it never ends inside a solid or the followed animal.
// Near a hostile animal it draws back and aims between the two so both stay on screen. Key C
// cycles through fixed viewpoints and back to following. Its object also carries the music.
class VehicleCamera : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;
    float smooth = 0.3f;
    float distance = 5.0f;
    float height = 1.0f;
    float Angle = 20.0f;
    std::vector<engine::Handle<engine::GameObject>> cameraSwitchView;
    engine::LayerMask lineOfSightMask = 0;
    float yVelocity = 0.0f;
    int Switch = 0;

    // Layer names for the mask, resolved against the physics layers on the first frame.
    std::vector<std::string> lineOfSightLayers;
    // Clearance kept between the camera and what blocks it, and the thickness of its sight line.
    float clearance = 0.35f;
    // Animals with a body narrower than this do not block the view.
    float smallBody = 0.35f;
    // Closer than this the camera rises to look down over the followed animal's back.
    float closeDistance = 1.8f;
    // Hostile animals ("Enemy") within this of the followed one are framed with it.
    float engageRadius = 9.0f;

    void start() override;
    void lateUpdate() override;

    // Next fixed viewpoint, or back to following after the last.
    void CamSwitch();
    // Free distance from `origin` along `direction`, at most `distance`, for a sight line as thick
    // as the clearance; the followed animal and small bodies do not count.
    float AdjustLineOfSight(const engine::Vec3& origin, const engine::Vec3& direction) const;
    // Distance to the first blocking body along one ray, at most `length`.
    float clearAlong(const engine::Vec3& origin, const engine::Vec3& direction, float length) const;

    // Critically damped turn of an angle in degrees toward a target, the shorter way round.
    static float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float dt);

private:
    void follow(engine::GameObject& followed, float dt);
    bool ignores(const void* collider) const;
    const engine::GameObject* foeNear(const engine::GameObject& followed) const;

    float shownDistance_ = -1.0f;
    float fightBlend_ = 0.0f;
    engine::Vec3 framedFoe_{0.0f};
};

} // namespace game
