/*
 * Keeps a navigation mesh and a crowd of agents in step with the world. Changes to settings or
 * geometry only set a dirty flag; afterUpdate then rebuilds, passes objects moved by game code to
 * the crowd, steps it and writes the new positions back. The crowd is made from the mesh, so it is
 * dropped before the mesh is replaced and made again afterwards. An agent's crowdId_ is valid only
 * for the current crowd, and -1 means it has no place in one.
 */
#include "engine/navigation/navigation_system.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// An object moved by game code further than this from where its agent put it is warped there.
constexpr float kMovedByHand = 0.01f;

} // namespace

NavigationSystem::NavigationSystem(int maxAgents) : maxAgents_(std::max(maxAgents, 1)) {}

NavigationSystem::~NavigationSystem() {
    // Agents may outlive the system, so their pointers back to it are cleared.
    for (NavMeshAgent* a : agents_) {
        a->system_ = nullptr;
        a->crowdId_ = -1;
    }
}

void NavigationSystem::install(World& world) {
    world.addSystem(this);
    world.services().provide<NavigationSystem>(this);
}

void NavigationSystem::uninstall(World& world) {
    world.removeSystem(this);
    // Another system may have been provided since, and that one must stay registered.
    if (world.services().get<NavigationSystem>() == this)
        world.services().remove<NavigationSystem>();
}

void NavigationSystem::setSettings(const NavSettings& settings) {
    settings_ = settings;
    dirty_ = true;
}

void NavigationSystem::setBuildInput(NavMeshBuildInput input) {
    input_ = std::move(input);
    dirty_ = true;
}

void NavigationSystem::addSource(const NavGeometrySource* source) {
    // A source listed twice would add its geometry twice.
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
        sources_.push_back(source);
        dirty_ = true;
    }
}

void NavigationSystem::removeSource(const NavGeometrySource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void NavigationSystem::dropCrowd() {
    for (NavMeshAgent* a : agents_) {
        // Keep where each agent was heading so it carries on in the new crowd.
        // A path still being searched for counts: the goal was asked for.
        const int id = a->crowdId_;
        // An agent that has arrived has no journey to resume, so its goal is not kept.
        if (id >= 0 && crowd_ && (crowd_->hasPath(id) || crowd_->pathPending(id)) &&
            !crowd_->arrived(id)) {
            a->wantsDestination_ = true;
            a->wantedDestination_ = crowd_->destination(a->crowdId_);
        }
        a->crowdId_ = -1;
    }
    crowd_.reset();
}

int NavigationSystem::crowdCapacity() const {
    // Room for the scene's agents and a quarter more (spawns), never under the configured size.
    const int wanted = static_cast<int>(agents_.size() + agents_.size() / 4);
    // 200 agents ask for 250 places. With maxAgents_ at 300 the answer is 300, unless kMaxCrowd is
    // lower.
    return std::min(std::max(maxAgents_, wanted), kMaxCrowd);
}

void NavigationSystem::makeCrowd(int capacity) {
    crowd_ = std::make_unique<NavCrowd>(mesh_, capacity);
    // place can itself find the crowd full and make a larger one. This loop then goes on over
    // agents that already have a place, and place returns at once for those.
    for (NavMeshAgent* a : agents_)
        place(*a);
}

bool NavigationSystem::rebuild() {
    // Cleared before the work, so a failed build is not tried again every frame.
    dirty_ = false;
    dropCrowd();
    // Remembered even if the build fails, so afterUpdate can tell when the sources have something
    // new to offer.
    builtRevision_ = sourcesRevision();
    NavMeshBuildInput all = input_;
    for (const NavGeometrySource* s : sources_)
        s->collectNavGeometry(all);
    if (!obtainMesh(all))
        return false;
    makeCrowd(crowdCapacity());
    return crowd_->ready();
}

bool NavigationSystem::obtainMesh(const NavMeshBuildInput& input) {
    // Tries the cheapest way first: the mesh kept from the unloaded scene, the current mesh, the
    // file on disk, and only then a full build.
    const std::uint64_t key = navMeshKey(input, settings_);
    if (keptMesh_.ready() && keptKey_ == key) {
        mesh_ = std::move(keptMesh_);
        keptMesh_.clear();
        meshKey_ = key;
        return true;
    }
    keptMesh_.clear();
    if (mesh_.ready() && meshKey_ == key)
        return true;
    if (cache_.load(key, settings_, mesh_)) {
        meshKey_ = key;
        return true;
    }
    if (!mesh_.build(input, settings_))
        return false;
    meshKey_ = key;
    // The result is not checked, since a mesh that could not be stored is still usable now and is
    // merely built again another time.
    cache_.store(key, mesh_);
    return true;
}

std::uint64_t NavigationSystem::sourcesRevision() const {
    std::uint64_t sum = 0;
    for (const NavGeometrySource* s : sources_)
        sum += s->navGeometryRevision();
    return sum;
}

void NavigationSystem::registerAgent(NavMeshAgent& agent) {
    if (agent.system_ == this)
        return;
    agent.system_ = this;
    agent.crowdId_ = -1;
    // Must come before place, because a full crowd is remade from this list and the new agent gets
    // its place that way.
    agents_.push_back(&agent);
    place(agent);
}

void NavigationSystem::unregisterAgent(NavMeshAgent& agent) {
    if (agent.system_ != this)
        return;
    if (crowd_ && agent.crowdId_ >= 0)
        crowd_->removeAgent(agent.crowdId_);
    agent.crowdId_ = -1;
    agent.system_ = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavigationSystem::place(NavMeshAgent& agent) {
    if (!crowd_ || !crowd_->ready() || agent.crowdId_ >= 0)
        return;
    if (crowd_->agentCount() >= crowd_->capacity() && crowd_->capacity() < kMaxCrowd) {
        // A full crowd is made again twice the size; everyone in it keeps heading on.
        const int capacity = std::min(crowd_->capacity() * 2, kMaxCrowd);
        // A crowd of 64 becomes one of 128. makeCrowd places everyone in agents_, including this
        // agent, so there is nothing left to do here.
        dropCrowd();
        makeCrowd(capacity);
        return;
    }
    // The crowd works with the point on the mesh, so the offset that standing adds is taken off
    // first.
    const Vec3 at = agent.transform().position() - Vec3(0.0f, agent.baseOffset_, 0.0f);
    agent.crowdId_ = crowd_->addAgent(at, agent.params());
    if (agent.crowdId_ < 0) {
        log("navigation: agent on '" + agent.gameObject().path() + "' could not be placed");
        return;
    }
    // Recorded so that the snap onto the mesh is not taken for a move by game code on the next
    // update.
    agent.lastWritten_ = standing(agent, crowd_->position(agent.crowdId_));
    agent.transform().setPosition(agent.lastWritten_);
    if (agent.stopped_)
        crowd_->stop(agent.crowdId_);
    if (agent.wantsDestination_) {
        agent.wantsDestination_ = false;
        crowd_->setDestination(agent.crowdId_, agent.wantedDestination_);
    }
}

void NavigationSystem::afterUpdate(World& /*world*/, float dt) {
    // Without a usable mesh, a build is tried again only once the sources report a different
    // revision. While a mesh is ready, a changed revision alone does not cause a rebuild.
    if (!dirty_ && !mesh_.ready() && !sources_.empty() && sourcesRevision() != builtRevision_)
        dirty_ = true;
    if (dirty_)
        rebuild();
    if (!crowd_)
        return;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdId_ < 0)
            continue;
        // Has to happen before the crowd steps, or writeBack would overwrite the move.
        const Vec3 now = a->transform().position();
        if (glm::length(now - a->lastWritten_) > kMovedByHand) {
            // Game code moved the object: follow it, still heading where it was going.
            const bool heading = crowd_->hasPath(a->crowdId_) && !crowd_->arrived(a->crowdId_);
            const Vec3 goal = crowd_->destination(a->crowdId_);
            crowd_->warp(a->crowdId_, now - Vec3(0.0f, a->baseOffset_, 0.0f));
            if (heading)
                crowd_->setDestination(a->crowdId_, goal);
        }
    }
    // With no viewer set, agents keep the detail level and stride they last had.
    if (viewer_) {
        for (NavMeshAgent* a : agents_) {
            if (a->crowdId_ >= 0) {
                const Vec3 away = a->transform().position() - *viewer_;
                const float d2 = glm::dot(away, away);
                crowd_->setCoarse(a->crowdId_, d2 > kCoarseDistance * kCoarseDistance);
                crowd_->setStride(a->crowdId_, stride(d2));
            }
        }
    }
    crowd_->update(dt);
    for (NavMeshAgent* a : agents_) {
        if (a->crowdId_ >= 0)
            writeBack(*a, dt);
    }
}

int NavigationSystem::stride(float distanceSquared) {
    // As far as animation steps their poses (AnimationSystem::stride): a body moves on when its
    // legs do.
    constexpr float kHalfRate = 35.0f, kQuarterRate = 70.0f;
    // Compares squares to spare a root: at 50 m, 2500 lies between 1225 and 4900, so the stride is
    // 2.
    return distanceSquared < kHalfRate * kHalfRate         ? 1
           : distanceSquared < kQuarterRate * kQuarterRate ? 2
                                                           : 4;
}

Vec3 NavigationSystem::standing(const NavMeshAgent& agent, Vec3 meshPoint) const {
    if (ground_) {
        // The exact ground height replaces the coarser mesh height only when the two are close. On
        // a bridge well above the ground the agent keeps the mesh's height.
        if (const auto y = ground_(meshPoint.x, meshPoint.z);
            y && std::abs(*y - meshPoint.y) < kGroundBand) {
            meshPoint.y = *y;
        }
    }
    return meshPoint + Vec3(0.0f, agent.baseOffset_, 0.0f);
}

void NavigationSystem::writeBack(NavMeshAgent& agent, float dt) {
    const Vec3 p = standing(agent, crowd_->position(agent.crowdId_));
    Transform& t = agent.transform();
    t.setPosition(p);
    // Read back rather than copied from p, so rounding inside the transform does not count as a
    // move by hand.
    agent.lastWritten_ = t.position();
    const Vec3 v = crowd_->velocity(agent.crowdId_);
    const Vec3 flat(v.x, 0.0f, v.z);
    // Climbing or falling should not tilt the agent, and at very low speed the direction means
    // little. The limit also keeps normalize away from a zero vector.
    if (agent.updateRotation_ && glm::length(flat) > 0.1f) {
        const Quat facing = lookRotation(glm::normalize(flat));
        t.setRotation(rotateTowards(t.rotation(), facing, agent.angularSpeed_ * dt));
    }
}

void NavigationSystem::sceneUnloading(World& /*world*/) {
    input_ = NavMeshBuildInput{};
    // Dropped directly rather than through dropCrowd, so destinations in the old scene are not
    // saved for the next one.
    crowd_.reset();
    // Set aside because the next scene may have the same key, as when a scene is reloaded;
    // obtainMesh then takes it back without a build or a file read.
    if (mesh_.ready()) {
        keptMesh_ = std::move(mesh_);
        keptKey_ = meshKey_;
    }
    mesh_.clear();
    for (NavMeshAgent* a : agents_)
        a->crowdId_ = -1;
}

void NavigationSystem::sceneLoaded(World& /*world*/) {
    // Only marks the work, so all changes made while loading lead to one rebuild at the next
    // afterUpdate.
    dirty_ = true;
}

} // namespace engine
