#include "engine/navigation/nav_crowd.h"

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_impl.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

// An agent this close to its path's end has arrived even with no stopping distance, since the
// crowd slows agents in proportion to what is left.
constexpr float kArriveEpsilon = 0.05f;
constexpr int kMaxCorridorPoints = 256;
// The obstacle avoidance settings of coarse agents (0 is everyone else's).
constexpr unsigned char kCoarseAvoidance = 1;
// The share of its radius an agent may stop short of a goal by a wall.
constexpr float kEdgeSlackShare = 0.6f;

const float* ptr(const Vec3& v) {
    return &v.x;
}

Vec3 vec(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}

dtCrowdAgentParams toDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = std::max(p.radius, 0.01f);
    d.height = std::max(p.height, 0.01f);
    d.maxAcceleration = std::max(p.acceleration, 0.0f);
    d.maxSpeed = std::max(p.speed, 0.0f);
    d.collisionQueryRange = d.radius * 12.0f;
    d.pathOptimizationRange = d.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidOthers)
        d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

bool requesting(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Waiting for a first path; a replan keeps walking the old one meanwhile.
bool firstPathPending(const dtCrowdAgent& ag) {
    return requesting(ag) && !ag.targetReplan;
}

} // namespace

struct NavCrowd::Impl {
    struct Slot {
        bool used = false;
        NavAgentParams params;
        bool hasGoal = false;
        Vec3 goal{0.0f};
        dtPolyRef goalRef = 0;
        bool stopped = false;
        bool arrived = false;
        float maxSpeed = 0.0f; // as last given to the crowd, lowered while braking
        // Steering keeps an agent a radius clear of the mesh edge, so a goal nearer the edge
        // than that counts as reached this much short of it.
        float edgeSlack = 0.0f; // below 0 until worked out, once the agent is near its goal
        // What the path was when the agent was held: the crowd drops a held agent's corridor.
        bool heldWithPath = false;
        bool heldPartial = false;
        float heldRemaining = 0.0f;
        Vec3 heldEnd{0.0f};
        int stride = 1;
        float gathered = 0.0f; // time not yet stepped
    };

    const NavMesh::Impl* mesh = nullptr;
    dtCrowd* crowd = nullptr;
    std::vector<Slot> slots;
    int count = 0;
    std::uint64_t updates = 0;
    // Scratch of one update, kept to avoid allocating every frame.
    std::vector<int> due;
    std::vector<float> steps;
    std::vector<int> frozen;

    ~Impl() { dtFreeCrowd(crowd); }

    const Slot* slot(int id) const {
        if (id < 0 || id >= static_cast<int>(slots.size()) ||
            !slots[static_cast<std::size_t>(id)].used)
            return nullptr;
        return &slots[static_cast<std::size_t>(id)];
    }
    Slot* slot(int id) { return const_cast<Slot*>(std::as_const(*this).slot(id)); }
    const dtCrowdAgent& agent(int id) const { return *crowd->getAgent(id); }

    float edgeSlack(dtPolyRef ref, const float* pos, float radius) const {
        float distance = radius;
        // Detour leaves the hit point unset when no wall is within reach and still works the
        // normal out from it: zeroed, nothing is computed from uninitialised memory.
        float hitPos[3] = {}, hitNormal[3] = {};
        if (dtStatusFailed(mesh->query->findDistanceToWall(ref, pos, radius, &mesh->filter,
                                                           &distance, hitPos, hitNormal)))
            return 0.0f;
        // Steering gets about half way into that margin before it starts to dither.
        return std::max(0.0f, radius - distance) * kEdgeSlackShare;
    }

    // Slows an agent so it comes to rest at its stopping distance instead of coasting past.
    void brake(int id) {
        Slot& s = slots[static_cast<std::size_t>(id)];
        if (!s.used)
            return;
        float limit = s.params.speed;
        const dtCrowdAgent& ag = agent(id);
        if (s.hasGoal && !s.stopped && !s.arrived && s.params.stoppingDistance > 0.0f &&
            ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float a = std::max(s.params.acceleration, 0.01f) * 0.8f;
            const float brakeLength = limit * limit / (2.0f * a);
            const float left = steeringDistance(id, s.params.stoppingDistance + brakeLength) -
                               s.params.stoppingDistance;
            limit = std::min(limit, std::sqrt(2.0f * a * std::max(left, 0.0f)) + 0.05f);
        }
        if (limit != s.maxSpeed) {
            s.maxSpeed = limit;
            dtCrowdAgentParams d = ag.params;
            d.maxSpeed = limit;
            crowd->updateAgentParameters(id, &d);
        }
    }

    void hold(int id) {
        Slot& s = slots[static_cast<std::size_t>(id)];
        const dtCrowdAgent& ag = agent(id);
        const bool walking = ag.targetState == DT_CROWDAGENT_TARGET_VALID;
        s.heldWithPath = walking;
        s.heldPartial = walking && ag.partial;
        s.heldRemaining = walking ? corridorDistance(id) : 0.0f;
        s.heldEnd = walking ? vec(ag.corridor.getTarget()) : vec(ag.npos);
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        crowd->requestMoveVelocity(id, zero);
    }

    // Path length from the agent to its corridor's end.
    float corridorDistance(int id) const {
        const dtCrowdAgent& ag = agent(id);
        const dtPathCorridor& c = ag.corridor;
        if (c.getPathCount() == 0)
            return 0.0f;
        float points[kMaxCorridorPoints * 3];
        int n = 0;
        if (dtStatusFailed(crowd->getNavMeshQuery()->findStraightPath(
                ag.npos, c.getTarget(), c.getPath(), c.getPathCount(), points, nullptr, nullptr, &n,
                kMaxCorridorPoints)) ||
            n == 0)
            return glm::length(vec(c.getTarget()) - vec(ag.npos));
        float total = 0.0f;
        for (int i = 1; i < n; ++i)
            total += glm::length(vec(points + i * 3) - vec(points + (i - 1) * 3));
        return total;
    }

    // Cheap remaining length from the steering corners the crowd already holds; falls back to
    // the whole corridor only when the corners end short of the path's end.
    float steeringDistance(int id, float enough) const {
        const dtCrowdAgent& ag = agent(id);
        Vec3 at = vec(ag.npos);
        float total = 0.0f;
        for (int i = 0; i < ag.ncorners; ++i) {
            const Vec3 corner = vec(ag.cornerVerts + i * 3);
            total += glm::length(corner - at);
            at = corner;
        }
        if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            return total;
        if (total > enough)
            return total;
        return corridorDistance(id);
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents) : impl_(std::make_unique<Impl>()) {
    if (!mesh.ready()) {
        log("navigation: crowd has no mesh to walk on");
        return;
    }
    maxAgents = std::clamp(maxAgents, 1, 4096);
    impl_->mesh = mesh.impl();
    impl_->crowd = dtAllocCrowd();
    const float maxRadius = std::max(mesh.settings().agentRadius * 2.0f, 1.0f);
    if (!impl_->crowd || !impl_->crowd->init(maxAgents, maxRadius, impl_->mesh->mesh)) {
        log("navigation: crowd could not be set up");
        dtFreeCrowd(impl_->crowd);
        impl_->crowd = nullptr;
        return;
    }
    impl_->crowd->getEditableFilter(0)->setIncludeFlags(kNavWalkFlag);
    dtObstacleAvoidanceParams avoid = *impl_->crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    impl_->crowd->setObstacleAvoidanceParams(0, &avoid);
    // Coarse: one ring at one depth, about a quarter of the samples.
    avoid.adaptiveRings = 1;
    avoid.adaptiveDepth = 1;
    impl_->crowd->setObstacleAvoidanceParams(kCoarseAvoidance, &avoid);
    impl_->slots.resize(static_cast<std::size_t>(maxAgents));
}

NavCrowd::~NavCrowd() = default;

bool NavCrowd::ready() const {
    return impl_->crowd != nullptr;
}

int NavCrowd::capacity() const {
    return static_cast<int>(impl_->slots.size());
}

int NavCrowd::agentCount() const {
    return impl_->count;
}

int NavCrowd::addAgent(const Vec3& position, const NavAgentParams& params) {
    if (!ready())
        return -1;
    dtPolyRef ref;
    Vec3 onMesh;
    if (!impl_->mesh->snap(position, ref, onMesh)) {
        log("navigation: agent not placed: no mesh near (" + std::to_string(position.x) + ", " +
            std::to_string(position.y) + ", " + std::to_string(position.z) + ")");
        return -1;
    }
    const dtCrowdAgentParams d = toDetour(params);
    const int id = impl_->crowd->addAgent(ptr(onMesh), &d);
    if (id < 0) {
        log("navigation: agent not placed: the crowd is full (" + std::to_string(capacity()) +
            " agents)");
        return -1;
    }
    impl_->slots[static_cast<std::size_t>(id)] = Impl::Slot{};
    impl_->slots[static_cast<std::size_t>(id)].used = true;
    impl_->slots[static_cast<std::size_t>(id)].params = params;
    impl_->slots[static_cast<std::size_t>(id)].maxSpeed = d.maxSpeed;
    ++impl_->count;
    return id;
}

void NavCrowd::removeAgent(int id) {
    Impl::Slot* s = impl_->slot(id);
    if (!s)
        return;
    impl_->crowd->removeAgent(id);
    *s = Impl::Slot{};
    --impl_->count;
}

bool NavCrowd::valid(int id) const {
    return impl_->slot(id) != nullptr;
}

void NavCrowd::setParams(int id, const NavAgentParams& params) {
    Impl::Slot* s = impl_->slot(id);
    if (!s)
        return;
    s->params = params;
    const dtCrowdAgentParams d = toDetour(params);
    s->maxSpeed = d.maxSpeed;
    impl_->crowd->updateAgentParameters(id, &d);
}

void NavCrowd::setCoarse(int id, bool coarse) {
    if (!impl_->slot(id))
        return;
    impl_->crowd->getEditableAgent(id)->params.obstacleAvoidanceType =
        coarse ? kCoarseAvoidance : 0;
}

void NavCrowd::setStride(int id, int frames) {
    if (Impl::Slot* s = impl_->slot(id))
        s->stride = std::clamp(frames, 1, 16);
}

int NavCrowd::stride(int id) const {
    const Impl::Slot* s = impl_->slot(id);
    return s ? s->stride : 1;
}

const NavAgentParams* NavCrowd::params(int id) const {
    const Impl::Slot* s = impl_->slot(id);
    return s ? &s->params : nullptr;
}

bool NavCrowd::setDestination(int id, const Vec3& goal) {
    Impl::Slot* s = impl_->slot(id);
    if (!s)
        return false;
    s->arrived = false;
    if (!impl_->mesh->snap(goal, s->goalRef, s->goal)) {
        s->hasGoal = false;
        impl_->crowd->resetMoveTarget(id);
        return false;
    }
    s->hasGoal = true;
    s->edgeSlack = -1.0f;
    if (!s->stopped)
        impl_->crowd->requestMoveTarget(id, s->goalRef, ptr(s->goal));
    return true;
}

void NavCrowd::resetPath(int id) {
    Impl::Slot* s = impl_->slot(id);
    if (!s)
        return;
    s->hasGoal = false;
    s->arrived = false;
    impl_->crowd->resetMoveTarget(id);
}

void NavCrowd::stop(int id) {
    Impl::Slot* s = impl_->slot(id);
    if (!s || s->stopped)
        return;
    s->stopped = true;
    if (!s->arrived)
        impl_->hold(id);
}

void NavCrowd::resume(int id) {
    Impl::Slot* s = impl_->slot(id);
    if (!s || !s->stopped)
        return;
    s->stopped = false;
    s->arrived = false;
    if (s->hasGoal)
        impl_->crowd->requestMoveTarget(id, s->goalRef, ptr(s->goal));
    else
        impl_->crowd->resetMoveTarget(id);
}

bool NavCrowd::isStopped(int id) const {
    const Impl::Slot* s = impl_->slot(id);
    return s && s->stopped;
}

bool NavCrowd::shove(int id, const Vec3& offset) {
    if (!impl_->slot(id)) {
        return false;
    }
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(id);
    if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) {
        return false;
    }
    const Vec3 target = vec(ag->npos) + offset;
    // Detour hands the query out const although moving a corridor only reads through it.
    auto* query = const_cast<dtNavMeshQuery*>(impl_->crowd->getNavMeshQuery());
    if (!ag->corridor.movePosition(ptr(target), query,
                                   impl_->crowd->getFilter(ag->params.queryFilterType))) {
        return false;
    }
    dtVcopy(ag->npos, ag->corridor.getPos());
    return true;
}

bool NavCrowd::warp(int id, const Vec3& position) {
    Impl::Slot* s = impl_->slot(id);
    if (!s)
        return false;
    dtPolyRef ref;
    Vec3 onMesh;
    if (!impl_->mesh->snap(position, ref, onMesh))
        return false;
    impl_->crowd->resetMoveTarget(id);
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(id);
    ag->corridor.reset(ref, ptr(onMesh));
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0.0f;
    ag->targetReplanTime = 0.0f;
    ag->targetReplan = false;
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->desiredSpeed = 0.0f;
    for (float* v : {ag->dvel, ag->nvel, ag->vel, ag->disp})
        v[0] = v[1] = v[2] = 0.0f;
    dtVcopy(ag->npos, ptr(onMesh));
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    s->hasGoal = false;
    s->arrived = false;
    if (s->stopped)
        impl_->hold(id);
    return true;
}

void NavCrowd::update(float dt) {
    if (!ready() || !(dt > 0.0f))
        return;
    Impl& m = *impl_;
    ++m.updates;
    m.due.clear();
    m.steps.clear();
    for (int id = 0; id < capacity(); ++id) {
        Impl::Slot& s = m.slots[static_cast<std::size_t>(id)];
        if (!s.used)
            continue;
        s.gathered += dt;
        if ((m.updates + static_cast<std::uint64_t>(id)) % static_cast<std::uint64_t>(s.stride) ==
            0) {
            m.due.push_back(id);
            m.steps.push_back(s.gathered);
        }
    }
    // One crowd step per distinct gathered time (this frame's, and those of the agents stepped
    // every few frames): the crowd steps everyone by one time, so the others stand meanwhile.
    std::sort(m.steps.begin(), m.steps.end());
    m.steps.erase(std::unique(m.steps.begin(), m.steps.end()), m.steps.end());
    if (m.steps.empty() || m.steps.front() != dt)
        m.steps.insert(m.steps.begin(), dt); // path requests are served every update
    for (int id : m.due)
        m.brake(id);
    for (const float step : m.steps) {
        m.frozen.clear();
        for (int id = 0; id < capacity(); ++id) {
            const Impl::Slot& s = m.slots[static_cast<std::size_t>(id)];
            dtCrowdAgent& ag = *m.crowd->getEditableAgent(id);
            const bool steps = s.used && s.gathered == step &&
                               (m.updates + static_cast<std::uint64_t>(id)) %
                                       static_cast<std::uint64_t>(s.stride) ==
                                   0;
            if (s.used && !steps && ag.state == DT_CROWDAGENT_STATE_WALKING) {
                // Not walking, the crowd leaves it out of steering, moving and its timers but
                // still queues its paths and shows it to the others as a neighbour.
                ag.state = DT_CROWDAGENT_STATE_OFFMESH;
                m.frozen.push_back(id);
            }
        }
        m.crowd->update(step, nullptr);
        for (int id : m.frozen)
            m.crowd->getEditableAgent(id)->state = DT_CROWDAGENT_STATE_WALKING;
    }
    for (int id : m.due) {
        Impl::Slot& s = m.slots[static_cast<std::size_t>(id)];
        s.gathered = 0.0f;
        if (!s.hasGoal || s.stopped || s.arrived)
            continue;
        dtCrowdAgent& ag = *m.crowd->getEditableAgent(id);
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID)
            continue;
        if (ag.partial && ag.targetRef != ag.corridor.getLastPoly() &&
            m.mesh->islandOf(ag.targetRef) != m.mesh->islandOf(ag.corridor.getFirstPoly())) {
            // The goal cannot be reached: make the reachable end the target, or the crowd
            // replans every second for ever. A path cut short by search limits still reaches
            // the goal's part of the mesh, and the crowd's replanning carries it on.
            ag.targetRef = ag.corridor.getLastPoly();
            dtVcopy(ag.targetPos, ag.corridor.getTarget());
            s.edgeSlack = -1.0f;
        }
        // The wall check costs a query: it is only made once the agent is within the most the
        // slack could be.
        const float most =
            std::max({s.params.stoppingDistance, s.params.radius * kEdgeSlackShare + kArriveEpsilon,
                      kArriveEpsilon});
        const float left = m.steeringDistance(id, most);
        if (left > most)
            continue;
        if (s.edgeSlack < 0.0f)
            s.edgeSlack = m.edgeSlack(ag.targetRef, ag.targetPos, ag.params.radius);
        const float stopAt =
            std::max({s.params.stoppingDistance, s.edgeSlack + kArriveEpsilon, kArriveEpsilon});
        if (left <= stopAt) {
            s.arrived = true;
            m.hold(id);
        }
    }
}

Vec3 NavCrowd::position(int id) const {
    return valid(id) ? vec(impl_->agent(id).npos) : Vec3(0.0f);
}

Vec3 NavCrowd::velocity(int id) const {
    return valid(id) ? vec(impl_->agent(id).vel) : Vec3(0.0f);
}

Vec3 NavCrowd::destination(int id) const {
    const Impl::Slot* s = impl_->slot(id);
    if (!s)
        return Vec3(0.0f);
    return s->hasGoal ? s->goal : position(id);
}

bool NavCrowd::pathPending(int id) const {
    const Impl::Slot* s = impl_->slot(id);
    return s && s->hasGoal && !s->stopped && requesting(impl_->agent(id));
}

bool NavCrowd::hasPath(int id) const {
    const Impl::Slot* s = impl_->slot(id);
    if (!s || !s->hasGoal)
        return false;
    if (s->stopped || s->arrived)
        return s->heldWithPath;
    const dtCrowdAgent& ag = impl_->agent(id);
    if (firstPathPending(ag))
        return false;
    if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED ||
        ag.targetState == DT_CROWDAGENT_TARGET_NONE)
        return false;
    return ag.corridor.getPathCount() > 0;
}

NavPathStatus NavCrowd::pathStatus(int id) const {
    if (!hasPath(id))
        return NavPathStatus::NoPath;
    const Impl::Slot* s = impl_->slot(id);
    if (s->stopped || s->arrived)
        return s->heldPartial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return impl_->agent(id).partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavCrowd::remainingDistance(int id) const {
    const Impl::Slot* s = impl_->slot(id);
    if (s && s->hasGoal && !s->stopped && firstPathPending(impl_->agent(id)))
        return INFINITY;
    if (!hasPath(id))
        return 0.0f;
    if (s->arrived)
        return glm::length(s->heldEnd - position(id));
    if (s->stopped)
        return s->heldRemaining;
    return impl_->corridorDistance(id);
}

bool NavCrowd::arrived(int id) const {
    const Impl::Slot* s = impl_->slot(id);
    return s && s->arrived;
}

} // namespace engine
