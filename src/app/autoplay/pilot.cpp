#include "app/autoplay/pilot.h"

#include "app/autoplay/flat_geometry.h"
#include "engine/navigation/nav_mesh.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

namespace {

constexpr double kReplanSeconds = 1.0;
constexpr float kReplanMove = 2.0f; // the goal moved this far: plan again
constexpr double kHeadwaySeconds = 1.5;
constexpr float kHeadway = 0.6f; // less than this in that time is being stuck
constexpr double kUnstickSeconds = 0.8;
constexpr float kCornerReached = 1.2f;

} // namespace

float Pilot::bearing(const engine::Vec3& forward, const engine::Vec3& from,
                     const engine::Vec3& to) {
    const engine::Vec2 f(forward.x, forward.z);
    const engine::Vec2 d(to.x - from.x, to.z - from.z);
    if (glm::length(d) < 1e-4f || glm::length(f) < 1e-4f) {
        return 0.0f;
    }
    // Seen from above with +Y up, turning from +Z towards +X is a turn to the right when the
    // world's yaw rotates +Z into +X for a positive angle.
    const float cross = f.y * d.x - f.x * d.y;
    const float dot = f.x * d.x + f.y * d.y;
    return glm::degrees(std::atan2(cross, dot));
}

void Pilot::reset() {
    path_.clear();
    plannedFor_ = engine::Vec3(1e9f);
    plannedAt_ = -1e9;
    checkedAt_ = engine::Vec3(1e9f);
    checkedTime_ = -1e9;
    unstickUntil_ = -1e9;
    stuckInARow_ = 0;
}

void Pilot::plan(const engine::NavMesh* mesh, const engine::Vec3& position,
                 const engine::Vec3& goal) {
    path_.clear();
    if (mesh && mesh->ready()) {
        const engine::NavPath found = mesh->findPath(position, goal);
        if (found.status != engine::NavPathStatus::NoPath) {
            path_ = found.points;
        }
    }
    if (path_.empty()) {
        // No mesh near: straight at it, and let the headway check sort out what is in the way.
        path_ = {position, goal};
    }
    // The first corner is where the cat stood.
    path_.erase(path_.begin());
}

engine::Vec3 Pilot::nextCorner(const engine::Vec3& position) {
    // Corners reached are done with; the last one is the goal and stays.
    while (path_.size() > 1 && flatDistance(path_.front(), position) < kCornerReached) {
        path_.erase(path_.begin());
    }
    return path_.empty() ? position : path_.front();
}

engine::Vec3 Pilot::turned(const engine::Vec3& forward, float degrees) {
    const float a = glm::radians(degrees);
    engine::Vec3 f(forward.x, 0.0f, forward.z);
    const float length = glm::length(f);
    f = length > 1e-4f ? f / length : engine::kForward;
    return {f.x * std::cos(a) + f.z * std::sin(a), 0.0f, -f.x * std::sin(a) + f.z * std::cos(a)};
}

Controls Pilot::face(const engine::Vec3& position, const engine::Vec3& forward,
                     const engine::Vec3& point, float push) {
    // The cat turns only while the stick is pushed: a light push to swing round on the spot.
    constexpr float kTurningPush = 0.12f;
    Controls c;
    const float angle = bearing(forward, position, point);
    c.turn = std::clamp(angle / 90.0f, -1.0f, 1.0f);
    c.forward = std::abs(angle) < 45.0f ? push : 0.0f;
    const float amount = std::abs(angle) > 12.0f ? std::max(c.forward, kTurningPush) : c.forward;
    c.toward = turned(forward, angle) * amount;
    return c;
}

Controls Pilot::steer(const engine::NavMesh* mesh, const engine::Vec3& position,
                      const engine::Vec3& forward, const engine::Vec3& goal, float stopAt,
                      double now) {
    if (flatDistance(position, goal) <= stopAt) {
        checkedTime_ = now;
        checkedAt_ = position;
        return face(position, forward, goal, 0.0f);
    }
    if (now < unstickUntil_) {
        Controls c;
        // Back off and to one side.
        c.forward = 0.8f;
        c.turn = unstickTurn_;
        c.toward = turned(forward, 180.0f - 45.0f * unstickTurn_) * c.forward;
        c.jump = stuckInARow_ >= 2;
        return c;
    }
    if (now - plannedAt_ > kReplanSeconds || flatDistance(goal, plannedFor_) > kReplanMove) {
        plan(mesh, position, goal);
        plannedAt_ = now;
        plannedFor_ = goal;
    }
    if (now - checkedTime_ > kHeadwaySeconds) {
        if (flatDistance(position, checkedAt_) < kHeadway && checkedTime_ > -1e8) {
            ++stuckInARow_;
            ++recoveries_;
            unstickUntil_ = now + kUnstickSeconds;
            // Alternate the side, so a corner that held the cat once is not tried the same way.
            unstickTurn_ = (stuckInARow_ % 2 == 0) ? 1.0f : -1.0f;
            plannedAt_ = -1e9;
        } else {
            stuckInARow_ = 0;
        }
        checkedAt_ = position;
        checkedTime_ = now;
    }
    const engine::Vec3 corner = nextCorner(position);
    const float angle = bearing(forward, position, corner);
    Controls c;
    c.turn = std::clamp(angle / 90.0f, -1.0f, 1.0f);
    const float sharp = std::abs(angle);
    // The cat swings round to its push quickly; ease off only while it turns a corner.
    c.forward = sharp < 60.0f ? 1.0f : 0.6f;
    c.toward = turned(forward, angle) * c.forward;
    c.sprint = sharp < 20.0f && flatDistance(position, goal) > 8.0f;
    return c;
}

} // namespace autoplay
