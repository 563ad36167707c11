/*
 * Registers the agent's properties and operations, and passes its controls on to a NavCrowd under
 * the agent's crowdId_. Enabling it registers it with the world's NavigationSystem; the methods
 * here read system_ and crowdId_ but do not set them. crowd() is the gate for the rest: while it
 * returns null, setters only store their values, a destination waits in wantedDestination_ and
 * queries answer from local state. Once it returns a crowd, changes are pushed there and answers
 * come from it.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_system.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Wraps a member setter as a property loader: the JSON is decoded into a plain value (a `const T&`
// parameter decays to T) and handed to the setter. Loaded values thus get the same lower bounds
// and crowd update as values set from code.
template <class V> auto setter(void (NavMeshAgent::*set)(V)) {
    return [set](NavMeshAgent& a, const nlohmann::json& j, LoadContext& ctx) {
        std::decay_t<V> v{};
        decode(j, v, ctx);
        (a.*set)(v);
    };
}

} // namespace

PROWL_COMPONENT(NavMeshAgent) {
    t.property("speed", setter(&NavMeshAgent::setSpeed))
        .getter(&NavMeshAgent::speed)
        .range(0, 100)
        .clampOnLoad()
        .help("Metres per second. Faster would step past the mesh between frames.")
        .property("angularSpeed", setter(&NavMeshAgent::setAngularSpeed))
        .getter(&NavMeshAgent::angularSpeed)
        .atLeast(0)
        .help("Degrees per second it turns.")
        .property("acceleration", setter(&NavMeshAgent::setAcceleration))
        .getter(&NavMeshAgent::acceleration)
        .atLeast(0)
        .property("stoppingDistance", setter(&NavMeshAgent::setStoppingDistance))
        .getter(&NavMeshAgent::stoppingDistance)
        .atLeast(0)
        .help("Metres short of the destination at which it stops.")
        .property("radius", setter(&NavMeshAgent::setRadius))
        .getter(&NavMeshAgent::radius)
        .range(0.01, 10)
        .clampOnLoad()
        .help("Metres. The crowd searches for neighbours within 12 radii, so a huge radius makes "
              "every agent steer around every other and stalls the game.")
        .property("height", setter(&NavMeshAgent::setHeight))
        .getter(&NavMeshAgent::height)
        .range(0.01, 20)
        .clampOnLoad()
        .property("baseOffset", setter(&NavMeshAgent::setBaseOffset))
        .getter(&NavMeshAgent::baseOffset)
        .property("updateRotation", setter(&NavMeshAgent::setUpdateRotation))
        .getter(&NavMeshAgent::updateRotation)
        .property("isStopped", setter(&NavMeshAgent::setStopped))
        .getter(&NavMeshAgent::isStopped)
        .op("SetDestination", &NavMeshAgent::setDestination)
        .op("Warp", &NavMeshAgent::warp)
        .op("Stop", &NavMeshAgent::stop)
        .op("Resume", &NavMeshAgent::resume)
        .op("ResetPath", &NavMeshAgent::resetPath);
}

NavMeshAgent::~NavMeshAgent() {
    // Covers an agent destroyed while still registered, which would leave the system holding a
    // dangling reference.
    if (system_)
        system_->unregisterAgent(*this);
}

void NavMeshAgent::onEnable() {
    NavigationSystem* nav = world().services().get<NavigationSystem>();
    // A world without a navigation system is not fatal: the agent stays unregistered, so crowd()
    // keeps returning null.
    if (!nav) {
        log("navigation: agent on '" + gameObject().path() +
            "' has no navigation system to walk in");
        return;
    }
    nav->registerAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (system_)
        system_->unregisterAgent(*this);
}

// Null until the agent is both registered and placed, so callers must test it. A non-null result
// also means crowdId_ is not negative and can be passed on.
NavCrowd* NavMeshAgent::crowd() const {
    return system_ && crowdId_ >= 0 ? system_->crowd() : nullptr;
}

NavAgentParams NavMeshAgent::params() const {
    NavAgentParams p;
    p.speed = speed_;
    p.acceleration = acceleration_;
    p.stoppingDistance = stoppingDistance_;
    p.radius = radius_;
    p.height = height_;
    return p;
}

// Sends the whole parameter set, whichever field changed. Before placement it does nothing, as the
// fields already hold the new values.
void NavMeshAgent::pushParams() {
    if (NavCrowd* c = crowd())
        c->setParams(crowdId_, params());
}

void NavMeshAgent::setSpeed(float v) {
    // Only the lower bound is enforced here; the limit of 100 belongs to the registered property,
    // so code can set more.
    speed_ = std::max(v, 0.0f);
    pushParams();
}

void NavMeshAgent::setAcceleration(float v) {
    acceleration_ = std::max(v, 0.0f);
    pushParams();
}

void NavMeshAgent::setStoppingDistance(float v) {
    stoppingDistance_ = std::max(v, 0.0f);
    pushParams();
}

void NavMeshAgent::setRadius(float v) {
    // Keeps the radius above zero: 0 or a negative value becomes 0.01.
    radius_ = std::max(v, 0.01f);
    pushParams();
}

void NavMeshAgent::setHeight(float v) {
    height_ = std::max(v, 0.01f);
    pushParams();
}

bool NavMeshAgent::setDestination(const Vec3& goal) {
    NavCrowd* c = crowd();
    if (!c) {
        // Taken up once the agent stands on a mesh.
        wantsDestination_ = true;
        wantedDestination_ = goal;
        // True here means only that the goal was stored; whether a mesh lies near it is not known
        // yet.
        return true;
    }
    // The crowd now holds the goal, so an older waiting one must not be taken up later.
    wantsDestination_ = false;
    return c->setDestination(crowdId_, goal);
}

// The crowd's goal if placed, else the waiting goal, else the object's own position, so an idle
// agent appears to be at its destination.
Vec3 NavMeshAgent::destination() const {
    if (NavCrowd* c = crowd())
        return c->destination(crowdId_);
    return wantsDestination_ ? wantedDestination_ : transform().position();
}

void NavMeshAgent::resetPath() {
    wantsDestination_ = false;
    if (NavCrowd* c = crowd())
        c->resetPath(crowdId_);
}

Vec3 NavMeshAgent::velocity() const {
    NavCrowd* c = crowd();
    return c ? c->velocity(crowdId_) : Vec3(0.0f);
}

bool NavMeshAgent::hasPath() const {
    NavCrowd* c = crowd();
    return c && c->hasPath(crowdId_);
}

bool NavMeshAgent::pathPending() const {
    NavCrowd* c = crowd();
    return c ? c->pathPending(crowdId_) : wantsDestination_;
}

NavPathStatus NavMeshAgent::pathStatus() const {
    NavCrowd* c = crowd();
    return c ? c->pathStatus(crowdId_) : NavPathStatus::NoPath;
}

float NavMeshAgent::remainingDistance() const {
    NavCrowd* c = crowd();
    // Infinity while a goal waits, so a test such as `remainingDistance() < 1` does not pass
    // before the walk has begun. With no goal it is 0.
    if (!c)
        return wantsDestination_ ? INFINITY : 0.0f;
    return c->remainingDistance(crowdId_);
}

bool NavMeshAgent::arrived() const {
    NavCrowd* c = crowd();
    return c && c->arrived(crowdId_);
}

bool NavMeshAgent::warp(const Vec3& position) {
    NavCrowd* c = crowd();
    if (!c) {
        // Without a crowd the object still moves, exactly to `position` and without baseOffset.
        // The result is false because it was not put on a mesh, and a waiting destination is kept.
        transform().setPosition(position);
        return false;
    }
    wantsDestination_ = false;
    if (!c->warp(crowdId_, position))
        return false;
    // Reads the position back from the crowd, which may differ from the one asked for. With
    // baseOffset 1 and the crowd at y = 3, the object's origin goes to y = 4.
    lastWritten_ = c->position(crowdId_) + Vec3(0.0f, baseOffset_, 0.0f);
    transform().setPosition(lastWritten_);
    return true;
}

bool NavMeshAgent::shove(const Vec3& offset) {
    NavCrowd* c = crowd();
    // Unlike warp, an unplaced agent is not moved at all.
    if (!c || !c->shove(crowdId_, offset)) {
        return false;
    }
    lastWritten_ = c->position(crowdId_) + Vec3(0.0f, baseOffset_, 0.0f);
    transform().setPosition(lastWritten_);
    return true;
}

void NavMeshAgent::setStopped(bool stopped) {
    // Stored even without a crowd, so isStopped() reports the request before the agent is placed.
    stopped_ = stopped;
    if (NavCrowd* c = crowd()) {
        if (stopped)
            c->stop(crowdId_);
        else
            c->resume(crowdId_);
    }
}

} // namespace engine
