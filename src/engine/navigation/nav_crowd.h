#pragma once

#include "engine/core/math.h"
#include "engine/navigation/nav_mesh.h"

#include <memory>

namespace engine {

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool avoidOthers = true;
};

// Agents moving over one NavMesh, steering round each other. Ids are small integers, reused
// after removal. The crowd must not outlive its mesh; rebuild the crowd after a mesh rebuild.
class NavCrowd {
public:
    explicit NavCrowd(const NavMesh& mesh, int maxAgents = 128);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool ready() const;
    int capacity() const;
    int agentCount() const;

    // Places an agent at the mesh point nearest `position`; -1 (logged) when there is none or
    // the crowd is full.
    int addAgent(const Vec3& position, const NavAgentParams& params);
    void removeAgent(int id);
    bool valid(int id) const;
    void setParams(int id, const NavAgentParams& params);
    const NavAgentParams* params(int id) const;
    // Coarse agents sample fewer velocities round their neighbours (the costliest part of the
    // step): they still find their way past them, less smoothly. For agents far from the player.
    void setCoarse(int id, bool coarse);
    // Steps the agent every `frames` updates (1, the default, is every update), by the time
    // gathered since; each agent on its own update of the cycle, by id, so the work spreads.
    // Between its steps it stands where it was for the others to steer round, and its path
    // requests are still served. For agents far from the player.
    void setStride(int id, int frames);
    int stride(int id) const;

    // Heads for the mesh point nearest `goal`, or the reachable point nearest that. False when
    // no mesh is near the goal; the agent then has no path.
    bool setDestination(int id, const Vec3& goal);
    void resetPath(int id);
    // Holds the agent where it is, keeping its path; resume() walks on.
    void stop(int id);
    void resume(int id);
    bool isStopped(int id) const;
    // Moves the agent straight to the mesh point nearest `position`, dropping its path.
    bool warp(int id, const Vec3& position);
    // Pushes the agent by `offset` along the mesh surface (walls stop it), keeping its path and
    // goal: for bodies the crowd does not know about, such as the player's.
    bool shove(int id, const Vec3& offset);

    void update(float dt);

    Vec3 position(int id) const;
    Vec3 velocity(int id) const;
    // The snapped goal; the agent's position when it has none.
    Vec3 destination(int id) const;
    bool hasPath(int id) const;
    bool pathPending(int id) const;
    NavPathStatus pathStatus(int id) const;
    // Along the path to its end; infinity while the path is pending, 0 without a path.
    float remainingDistance(int id) const;
    // Within stopping distance of the path's end.
    bool arrived(int id) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
