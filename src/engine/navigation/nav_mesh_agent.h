#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/navigation/nav_crowd.h"

namespace engine {

class NavigationSystem;

// Walks its object over the navigation mesh towards a destination, kept on the ground. Until the
// mesh exists the destination waits; an unreachable one gives a partial path, one nowhere near
// the mesh gives no path (neither is an error).
class NavMeshAgent : public Component {
public:
    float speed() const { return speed_; }
    void setSpeed(float v);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    float acceleration() const { return acceleration_; }
    void setAcceleration(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float v);
    float radius() const { return radius_; }
    void setRadius(float v);
    float height() const { return height_; }
    void setHeight(float v);
    // Height of the object's origin above the mesh surface.
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float v) { baseOffset_ = v; }
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool v) { updateRotation_ = v; }

    // False when no mesh is anywhere near `goal` (the agent then has no path).
    bool setDestination(const Vec3& goal);
    Vec3 destination() const;
    void resetPath();
    Vec3 velocity() const;
    bool hasPath() const;
    bool pathPending() const;
    NavPathStatus pathStatus() const;
    float remainingDistance() const;
    // Within stopping distance of the path's end.
    bool arrived() const;
    // Jumps to the mesh point nearest `position`, dropping the path.
    bool warp(const Vec3& position);
    // Pushed by `offset` over the mesh, keeping the path (another body leaning on it).
    bool shove(const Vec3& offset);
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    void stop() { setStopped(true); }
    void resume() { setStopped(false); }
    // On the mesh and moved by the crowd.
    bool placed() const { return crowdId_ >= 0; }

    void onEnable() override;
    void onDisable() override;
    ~NavMeshAgent() override;

private:
    friend class NavigationSystem;
    NavAgentParams params() const;
    void pushParams();
    NavCrowd* crowd() const;

    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    bool updateRotation_ = true;
    bool stopped_ = false;

    NavigationSystem* system_ = nullptr;
    int crowdId_ = -1;
    bool wantsDestination_ = false; // asked for before being placed, or kept over a rebuild
    Vec3 wantedDestination_{0.0f};
    Vec3 lastWritten_{0.0f};
};

} // namespace engine
