#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/layer_mask.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace game {

// The follow camera: trails its target from behind and above, turning after the target's heading
// with a smoothed lag, and pulls in when something of the blocking layers stands between. Key C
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

    void start() override;
    void lateUpdate() override;

    // Next fixed viewpoint, or back to following after the last.
    void CamSwitch();
    // Free distance from `origin` along `direction`, at most `distance`.
    float AdjustLineOfSight(const engine::Vec3& origin, const engine::Vec3& direction) const;

    // Critically damped turn of an angle in degrees toward a target, the shorter way round.
    static float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float dt);

private:
    void follow(engine::GameObject& followed, float dt);
};

} // namespace game
