/*
 * Ties a World's game objects to the physics simulation. Each fixed step copies collider
 * transforms into the bodies, advances the simulation once, copies simulated poses back and then
 * hands out the trigger events collected on the way. Between fixed steps, afterUpdate draws
 * smoothed bodies at a blended pose. Layers and gravity follow the scene: unloading marks them for
 * reset, and either the scene's physics block or, without one, sceneLoaded clears the mark and
 * puts new values in. The block's check and apply functions are registered during static
 * initialization.
 */
#include "engine/physics/physics_system.h"

#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_sections.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

#include <algorithm>

namespace engine {

namespace {

bool hearsTriggers(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (c->hearsTriggers()) {
            return true;
        }
    }
    return false;
}

// Contacts go only to components of the two objects (World::deliverTrigger): a trigger touching
// something where neither side listens (an animal's marker brushing another animal) needs no
// narrowphase at all.
bool worthTesting(void* triggerUser, void* otherUser) {
    // The user pointers are cast without a check, so a body in this world must carry a Collider or
    // null. With a null there is no object to ask, and the pair is kept.
    auto* trigger = static_cast<Collider*>(triggerUser);
    auto* other = static_cast<Collider*>(otherUser);
    return !trigger || !other || hearsTriggers(trigger->gameObject()) ||
           hearsTriggers(other->gameObject());
}

} // namespace

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings)
    : physics_(std::make_shared<PhysicsWorld>(settings)), settings_(settings) {
    physics_->setTriggerInterest(worthTesting);
}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::attach(World& world) {
    world.services().provide<PhysicsWorld>(physics_.get());
    world.services().provide<PhysicsSystem>(this);
    world.addSystem(this);
}

// Services are withdrawn only if this system is still the one registered, so detaching an old
// system after another has attached leaves the newer one reachable.
void PhysicsSystem::detach(World& world) {
    world.removeSystem(this);
    if (world.services().get<PhysicsSystem>() == this) {
        world.services().remove<PhysicsSystem>();
        world.services().remove<PhysicsWorld>();
    }
}

// Adding the same collider twice has no effect; a second entry would push and pull its transform
// twice per step.
void PhysicsSystem::add(Collider& collider) {
    for (const auto& h : colliders_) {
        if (h.get() == &collider) {
            return;
        }
    }
    colliders_.push_back(collider.handle<Collider>());
}

void PhysicsSystem::remove(Collider& collider) {
    auto it = std::find_if(colliders_.begin(), colliders_.end(),
                           [&](const Handle<Collider>& h) { return h.get() == &collider; });
    if (it != colliders_.end()) {
        colliders_.erase(it);
    }
}

void PhysicsSystem::fixedStep(World& world, float dt) {
    // Expired handles go first, which is why the two loops below use get() without a null check.
    std::erase_if(colliders_, [](const Handle<Collider>& h) { return !h; });
    for (const auto& h : colliders_) {
        h.get()->pushTransform();
    }
    physics_->step(dt);
    for (const auto& h : colliders_) {
        Collider* c = h.get();
        // Only simulated bodies are read back. For the others the object's transform is the
        // source, pushed before the step.
        if (physics_->type(c->body()) == BodyType::Dynamic && !physics_->isMover(c->body())) {
            c->pullTransform();
        }
    }
    // Delivery comes last so that components see the poses of this step. The events have already
    // been moved out of the physics world and colliders_ is no longer being walked, so a handler
    // may add or remove colliders.
    deliver(world, physics_->takeTriggerEvents());
}

namespace {

// The scene's layer names, every pair colliding, plus the scene's "ignore" pairs when given.
nlohmann::json layerTable(const LayerNames& names, const nlohmann::json* ignore) {
    nlohmann::json table = nlohmann::json::object();
    table["layers"] = names.names();
    if (ignore) {
        table["ignore"] = *ignore;
    }
    return table;
}

} // namespace

// Clearing the mark keeps sceneLoaded from overwriting the block afterwards. Gravity returns to
// the configured value here because a block may leave it out.
void PhysicsSystem::sectionApplied() {
    resetPending_ = false;
    physics_->setGravity(settings_.gravity);
}

void PhysicsSystem::sceneUnloading(World&) {
    resetPending_ = true;
}

void PhysicsSystem::sceneLoaded(World& world) {
    // No mark means that no scene was unloaded or that a physics block has already been applied;
    // the current table and gravity then stay.
    if (!resetPending_) {
        return;
    }
    resetPending_ = false;
    physics_->loadLayers(layerTable(world.layers(), nullptr));
    physics_->setGravity(settings_.gravity);
}

void PhysicsSystem::afterUpdate(World& world, float) {
    const float alpha = interpolationAlpha(world);
    for (const auto& h : colliders_) {
        // Unlike in fixedStep, handles are tested here: a collider may have gone since the last
        // purge.
        Collider* c = h.get();
        if (c && physics_->interpolates(c->body())) {
            c->interpolateTransform(alpha);
        }
    }
}

void PhysicsSystem::deliver(World& world, const std::vector<TriggerEvent>& events) {
    for (const auto& e : events) {
        auto* trigger = static_cast<Collider*>(e.triggerUser);
        auto* other = static_cast<Collider*>(e.otherUser);
        if (!trigger || !other) {
            continue;
        }
        bool enter = e.type == TriggerEvent::Type::Enter;
        // Hidden objects get nothing; World::deliverTrigger checks that for each side.
        world.deliverTrigger(trigger->gameObject(), *other, enter);
        world.deliverTrigger(other->gameObject(), *trigger, enter);
    }
}

// With a fixed step of 0.02, a time of 1.03 and a fixedTime of 1.02 the result is 0.5, halfway
// between the last two poses. A zero, negative or NaN step gives 1, the latest pose.
float PhysicsSystem::interpolationAlpha(const World& world) {
    const Time& t = world.time();
    if (!(t.fixedDeltaTime > 0.0f)) {
        return 1.0f;
    }
    double a = (t.time - t.fixedTime) / static_cast<double>(t.fixedDeltaTime);
    return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

namespace {

// The scene's "physics" block: {"ignore": [["Player", "Trigger"], ...], "gravity": [x, y, z]}.
// Layer names come from the scene's "layers" list.
void checkSection(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("the physics block is an object");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "ignore") {
            if (!it->is_array()) {
                ctx.fail("\"ignore\" is a list of layer name pairs");
            }
            for (const auto& p : *it) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                    ctx.fail("each \"ignore\" entry is two layer names");
                }
            }
        } else if (it.key() == "gravity") {
            if (!it->is_array() || it->size() != 3 ||
                !std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number(); })) {
                ctx.fail("\"gravity\" is three numbers");
            }
        } else {
            ctx.fail("unknown physics setting '" + it.key() + "'");
        }
    }
}

void applySection(World& world, const nlohmann::json& j) {
    auto* physics = world.services().get<PhysicsWorld>();
    if (!physics) {
        log("physics: scene has a physics block but the world runs no physics");
        return;
    }
    // This must precede the setGravity below, since sectionApplied restores the default gravity
    // and would wipe out the scene's own.
    if (auto* system = world.services().get<PhysicsSystem>()) {
        system->sectionApplied();
    }
    physics->loadLayers(layerTable(world.layers(), j.contains("ignore") ? &j["ignore"] : nullptr));
    if (j.contains("gravity") && j["gravity"].is_array() && j["gravity"].size() == 3) {
        physics->setGravity({j["gravity"][0].get<float>(), j["gravity"][1].get<float>(),
                             j["gravity"][2].get<float>()});
    }
}

[[maybe_unused]] const bool registered = [] {
    SceneSections::instance().add("physics", SceneSection{checkSection, applySection});
    return true;
}();

} // namespace

} // namespace engine
