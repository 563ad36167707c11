#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {
class NavMesh;
}

namespace autoplay {

// What the hands do this frame: where to go (a flat world direction; the stick is pushed that
// way as seen from the camera), how hard (0..1) and the buttons held. `turn` is the signed
// bearing of that direction from the cat's heading, -1..1 for -90..90 degrees, for the record.
struct Controls {
    float turn = 0.0f;
    float forward = 0.0f;
    engine::Vec3 toward{0.0f};
    bool sprint = false;
    bool jump = false;
    bool attack = false;
    bool skill = false;
    bool run = false; // the run toggle, pressed for one frame
};

// Walks the cat to a goal along a path over the navigation mesh: steers at the next corner,
// slows for sharp turns, and gets itself out when it stops making headway (backs off turning,
// jumps, plans again).
class Pilot {
public:
    // Steering towards `goal` from where the cat stands and faces; `stopAt` is how close is
    // close enough. `now` is game time in seconds.
    Controls steer(const engine::NavMesh* mesh, const engine::Vec3& position,
                   const engine::Vec3& forward, const engine::Vec3& goal, float stopAt, double now);
    // Turns to face a point (for a bite): a light push that way, `push` when it is still far.
    static Controls face(const engine::Vec3& position, const engine::Vec3& forward,
                         const engine::Vec3& point, float push);
    // Forget the path and the headway record (a new scene, a new quest).
    void reset();
    // Times the cat got out of being stuck, for the report.
    int recoveries() const { return recoveries_; }

    // Signed angle in degrees from `forward` to the direction of `to`, both flat; positive is
    // to the right (a clockwise turn seen from above).
    static float bearing(const engine::Vec3& forward, const engine::Vec3& from,
                         const engine::Vec3& to);

    // The flat direction `forward` turned by `degrees` (positive to the right).
    static engine::Vec3 turned(const engine::Vec3& forward, float degrees);

private:
    void plan(const engine::NavMesh* mesh, const engine::Vec3& position, const engine::Vec3& goal);
    engine::Vec3 nextCorner(const engine::Vec3& position);

    std::vector<engine::Vec3> path_;
    engine::Vec3 plannedFor_{1e9f};
    double plannedAt_ = -1e9;
    // Headway: where the cat was when last checked, and when.
    engine::Vec3 checkedAt_{1e9f};
    double checkedTime_ = -1e9;
    // While above `now`, the cat is backing out of a place it is stuck in.
    double unstickUntil_ = -1e9;
    float unstickTurn_ = 1.0f;
    int stuckInARow_ = 0;
    int recoveries_ = 0;
};

} // namespace autoplay
