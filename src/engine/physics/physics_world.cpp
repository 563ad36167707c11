/*
 * Implements the physics world on top of Bullet. Bodies live in reusable slots addressed by index
 * and generation, so an id kept after its body is destroyed resolves to nothing, and calls on it
 * do nothing or return a default. A pair filter in the broadphase applies layers, ignored pairs
 * and trigger rules before contacts are computed. After each step the touching trigger pairs are
 * compared with those of the previous step, and the differences queue up as enter and exit events
 * until taken. Changes to a live body must also refresh its Bullet proxy, bounds and open trigger
 * pairs.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The first index fills the high 32 bits: indices 2 and 5 give 0x0000000200000005. Trigger pairs
// use this form with the trigger first, so order matters.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// The smaller index goes first, so (5, 2) and (2, 5) share one key and an ignored pair is found
// from either side.
std::uint64_t unorderedKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? pairKey(a, b) : pairKey(b, a);
}

// Kinematic bodies count as still even while they move: contacts do not push them, so two of them
// have nothing to solve.
bool still(const Body& b) {
    return b.type != BodyType::Dynamic;
}

// Decides in the broadphase which pairs ever reach the narrowphase: layers, ignored pairs, and
// only pairs where something can respond (a dynamic body) or a trigger is touched by a mover.
struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = PhysicsWorld::Impl::bodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = PhysicsWorld::Impl::bodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        // An object without a Body behind it is refused, so it never forms a pair.
        return a && b && impl_.pairAllowed(*a, *b);
    }
    const PhysicsWorld::Impl& impl_;
};

} // namespace

PhysicsWorld::Impl::Impl(const PhysicsSettings& settings) : gravity(toBt(settings.gravity)) {
    // Bullet's pools are written through when made (4096 of each by default, 4 MB); a level has
    // a few hundred touching pairs at most, and past the pool Bullet allocates as it goes.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    // The order of creation matters: the dispatcher holds a raw pointer to the config, and the
    // world holds raw pointers to all four parts made before it.
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // Leaves of moving bodies reach ahead along their motion (twice their half size), so walking
    // movers refit the tree and look for new pairs every few steps rather than at every move.
    broadphase->setVelocityPrediction(2.0f);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), config.get());
    world->setGravity(gravity);
    // Static bounds are refreshed when a static body is moved, not every step.
    world->setForceUpdateAllAabbs(false);
    filter = std::make_unique<PairFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
}

// The Bullet world keeps raw pointers to the rigid bodies, so they are taken out before the slots
// that own them are destroyed.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        if (b.inWorld) {
            world->removeRigidBody(b.object.get());
        }
    }
    bodies.clear();
}

// Index 0 never resolves, and a generation mismatch means that the slot was freed since the id was
// given out. If slot 7 is destroyed at generation 3 it moves on to 4, and the old id {7, 3} yields
// null from then on.
Body* PhysicsWorld::Impl::get(BodyId id) {
    if (id.index == 0 || id.index >= bodies.size()) {
        return nullptr;
    }
    Body& b = bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}

const Body* PhysicsWorld::Impl::get(BodyId id) const {
    return const_cast<Impl*>(this)->get(id);
}

BodyId PhysicsWorld::Impl::idOf(const Body& b) const {
    return BodyId{b.index, b.generation};
}

bool PhysicsWorld::Impl::ignored(const Body& a, const Body& b) const {
    if (ignoredPairs.empty()) {
        return false;
    }
    return ignoredPairs.count(unorderedKey(idOf(a).index, idOf(b).index)) != 0;
}

// Layers and ignored pairs apply to both kinds of contact. A trigger never pairs with another
// trigger, and needs at least one side that is not Static, so a kinematic trigger does meet a
// static body. Solid pairs need a dynamic side; a kinematic body against a wall is refused.
bool PhysicsWorld::Impl::pairAllowed(const Body& a, const Body& b) const {
    if (!layers.collides(a.layer, b.layer)) {
        return false;
    }
    if (a.trigger || b.trigger) {
        if (a.trigger && b.trigger) {
            return false;
        }
        if (a.type == BodyType::Static && b.type == BodyType::Static) {
            return false;
        }
        // The callback expects the trigger's user first, so the arguments are swapped when b is
        // the trigger.
        if (triggerInterest &&
            !(a.trigger ? triggerInterest(a.user, b.user) : triggerInterest(b.user, a.user))) {
            return false;
        }
    } else if (still(a) && still(b)) {
        return false;
    }
    return !ignored(a, b);
}

// A reused slot keeps the generation that destroyBody raised, which sets the new id apart from old
// ones to the same slot. The caller must fill in the rest of the Body.
BodyId PhysicsWorld::Impl::allocate() {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(bodies.size());
        bodies.emplace_back();
    }
    Body& b = bodies[index];
    b.index = index;
    b.alive = true;
    ++liveCount;
    return BodyId{index, b.generation};
}

void PhysicsWorld::Impl::addToWorld(Body& b) {
    if (b.inWorld || !b.enabled) {
        return;
    }
    // The group is one bit per layer, so layer 3 gives 8. The mask accepts everything because the
    // installed PairFilter decides instead of Bullet's group and mask test.
    world->addRigidBody(b.object.get(), static_cast<int>(1u << b.layer), -1);
    // Bullet gives a dynamic body the world's gravity when it is added, so turning it off has to
    // come after the add and be repeated at each one.
    if (b.type == BodyType::Dynamic && !b.useGravity) {
        b.object->setGravity(btVector3(0, 0, 0));
    }
    b.inWorld = true;
    syncBounds(b);
    if (b.desc.kind == ShapeDesc::Kind::HeightField &&
        std::find(terrains.begin(), terrains.end(), b.index) == terrains.end()) {
        terrains.push_back(b.index);
    }
    touchStatic(b);
    ++addedSinceOptimize;
    // Each add restarts the count, so the tree rebuild in step() waits until a batch of inserts
    // has ended.
    stepsSinceAdd = 0;
}

void PhysicsWorld::Impl::removeFromWorld(Body& b) {
    if (!b.inWorld) {
        return;
    }
    world->removeRigidBody(b.object.get());
    b.inWorld = false;
    grid.remove(b.index);
    std::erase(terrains, b.index);
    touchStatic(b);
    // Open trigger pairs end now rather than at the next scan. By then destroyBody may have reset
    // the slot, and the exit would carry the wrong id and user.
    dropTriggerPairs(b);
}

// Bullet asks the filter when a pair forms, not each step. Recreating the proxy drops the body's
// pairs and lets them form again under the current rules.
void PhysicsWorld::Impl::refilter(Body& b) {
    if (b.inWorld) {
        world->refreshBroadphaseProxy(b.object.get());
    }
}

// Queues an exit for each open pair the body is part of, on either side. It must run while the
// slot still holds its id and user, since both are copied into the event. Removal keeps the
// remaining keys sorted, as scanTriggers requires.
void PhysicsWorld::Impl::dropTriggerPairs(Body& b) {
    std::uint32_t index = idOf(b).index;
    auto gone = [&](std::uint64_t key) {
        auto t = static_cast<std::uint32_t>(key >> 32);
        auto o = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
        if (t != index && o != index) {
            return false;
        }
        const Body& tb = bodies[t];
        const Body& ob = bodies[o];
        events.push_back({TriggerEvent::Type::Exit, idOf(tb), idOf(ob), tb.user, ob.user});
        return true;
    };
    inside.erase(std::remove_if(inside.begin(), inside.end(), gone), inside.end());
}

// Brings the Bullet object in line with the type, trigger flag and mass of the Body. Velocities
// are cleared at the end, so changing the type or trigger flag of a moving body stops it.
void PhysicsWorld::Impl::applyMassAndType(Body& b) {
    btRigidBody& o = *b.object;
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A trigger still gets contact points, which scanTriggers reads, but the solver does not push
    // on them.
    if (b.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    btVector3 inertia(0, 0, 0);
    switch (b.type) {
    case BodyType::Static:
        o.setMassProps(0.0f, inertia);
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o.forceActivationState(ACTIVE_TAG);
        break;
    case BodyType::Kinematic:
        o.setMassProps(0.0f, inertia);
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A kinematic body is moved from outside, so it must not fall asleep and stop taking part
        // in contacts.
        o.forceActivationState(DISABLE_DEACTIVATION);
        break;
    case BodyType::Dynamic:
        b.object->getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        o.setMassProps(b.mass, inertia);
        o.forceActivationState(ACTIVE_TAG);
        break;
    }
    // Written after setMassProps, because a zero mass makes Bullet set the static flag by itself.
    // For a kinematic body this line takes it off again.
    o.setCollisionFlags(flags);
    o.updateInertiaTensor();
    o.setLinearVelocity(btVector3(0, 0, 0));
    o.setAngularVelocity(btVector3(0, 0, 0));
}

// Collects the pairs touching now, sorts them and walks them side by side with the sorted pairs of
// the last scan. A key only in the old list is an exit, one only in the new list an enter, and one
// in both makes no event. With old {A, B} and new {B, C}, A exits and C enters.
void PhysicsWorld::Impl::scanTriggers() {
    scratch.clear();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const Body* a = bodyOf(m->getBody0());
        const Body* b = bodyOf(m->getBody1());
        // Exactly one side has to be a trigger; solid contacts share the same manifold list and
        // are passed over here.
        if (!a || !b || a->trigger == b->trigger) {
            continue;
        }
        bool touching = false;
        for (int c = 0; c < m->getNumContacts() && !touching; ++c) {
            // Bullet keeps contact points for shapes that are near but still apart. Only a
            // distance of zero or less counts as touching.
            touching = m->getContactPoint(c).getDistance() <= 0.0f;
        }
        if (!touching) {
            continue;
        }
        if (b->trigger) {
            std::swap(a, b);
        }
        scratch.push_back(pairKey(idOf(*a).index, idOf(*b).index));
    }
    std::sort(scratch.begin(), scratch.end());
    // Two bodies can have more than one manifold, and a repeated key would be reported as a second
    // enter.
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    auto emit = [&](TriggerEvent::Type type, std::uint64_t key) {
        const Body& t = bodies[key >> 32];
        const Body& o = bodies[key & 0xFFFFFFFFu];
        events.push_back({type, idOf(t), idOf(o), t.user, o.user});
    };
    std::size_t i = 0, j = 0;
    // Enters are held back until the walk is over, so all exits of a scan are queued before its
    // enters.
    std::vector<std::uint64_t> entered;
    while (i < inside.size() || j < scratch.size()) {
        if (j == scratch.size() || (i < inside.size() && inside[i] < scratch[j])) {
            emit(TriggerEvent::Type::Exit, inside[i++]);
        } else if (i == inside.size() || scratch[j] < inside[i]) {
            entered.push_back(scratch[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    for (auto key : entered) {
        emit(TriggerEvent::Type::Enter, key);
    }
    // The new list becomes the reference for the next scan, and the old one's storage is reused as
    // scratch.
    inside.swap(scratch);
}

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

const PhysicsLayers& PhysicsWorld::layers() const {
    return impl_->layers;
}

void PhysicsWorld::setLayers(const PhysicsLayers& layers) {
    impl_->layers = layers;
    // Existing pairs were judged by the old table, so each body is filtered again. Free slots are
    // not in the world and refilter passes them by.
    for (auto& b : impl_->bodies) {
        impl_->refilter(b);
    }
}

bool PhysicsWorld::loadLayers(const nlohmann::json& config) {
    PhysicsLayers next;
    // Loading goes into a fresh table, so a config that is refused leaves the current layers as
    // they were.
    if (!next.load(config)) {
        return false;
    }
    setLayers(next);
    return true;
}

// The checks that can refuse a body come before a slot is allocated, so a failure returns an empty
// id and leaves nothing to undo. Unusable type or mass values are replaced instead: a dynamic mesh
// becomes kinematic, and a dynamic mass of 0 becomes 1.
BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    ShapeStore store;
    if (!buildShape(desc.shape, store)) {
        return {};
    }
    if (desc.layer < 0 || desc.layer >= PhysicsLayers::kMaxLayers) {
        log("physics: layer " + std::to_string(desc.layer) + " is outside 0..31");
        return {};
    }
    if (!std::isfinite(desc.position.x) || !std::isfinite(desc.position.y) ||
        !std::isfinite(desc.position.z)) {
        log("physics: body position is not finite");
        return {};
    }
    BodyType type = desc.type;
    using K = ShapeDesc::Kind;
    bool concave = desc.shape.kind == K::HeightField || desc.shape.kind == K::Mesh;
    if (concave && type == BodyType::Dynamic) {
        log("physics: terrain and mesh colliders cannot be dynamic; made kinematic");
        type = BodyType::Kinematic;
    }
    float mass = desc.mass;
    if (type == BodyType::Dynamic && !(std::isfinite(mass) && mass > 0.0f)) {
        log("physics: dynamic body needs a positive mass; using 1");
        mass = 1.0f;
    }
    BodyId id = impl_->allocate();
    Body& b = impl_->bodies[id.index];
    b.type = type;
    b.trigger = desc.trigger;
    b.mover = false;
    b.layer = desc.layer;
    b.mass = mass;
    b.useGravity = desc.useGravity;
    b.user = desc.user;
    b.enabled = true;
    b.desc = desc.shape;
    b.shape = std::move(store);
    btTransform pose(toBt(glm::normalize(desc.rotation)), toBt(desc.position));
    // Mass 0 is only a placeholder; applyMassAndType sets the real mass and inertia below. There
    // is no motion state, so poses are read from the object's world transform.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.shape.root());
    info.m_startWorldTransform = pose;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    b.object = std::make_unique<btRigidBody>(info);
    // Bullet callbacks find their Body through this pointer, so a slot must keep its address for
    // as long as its object exists.
    b.object->setUserPointer(&b);
    // Both ends of the interpolation start at the spawn pose; otherwise the first frames would
    // blend from somewhere else.
    b.previous = b.current = pose;
    impl_->applyMassAndType(b);
    impl_->addToWorld(b);
    return id;
}

void PhysicsWorld::setTriggerInterest(TriggerInterest interest) {
    impl_->triggerInterest = std::move(interest);
}

BodyId PhysicsWorld::createMover(const MoverDesc& desc) {
    if (!(desc.radius > 0.0f) || !std::isfinite(desc.height)) {
        log("physics: character mover needs a positive radius");
        return {};
    }
    BodyDesc body;
    // A capsule cannot be shorter than its two caps: radius 0.5 with height 0.8 is built with
    // height 1.0, which is a sphere.
    body.shape = ShapeDesc::capsule(desc.radius, std::max(desc.height, 2.0f * desc.radius));
    body.type = BodyType::Kinematic;
    body.layer = desc.layer;
    body.position = desc.position;
    body.user = desc.user;
    BodyId id = createBody(body);
    if (Body* b = impl_->get(id)) {
        // The flag and the data must be in place first, since the two setters below return early
        // or have nothing to write to without them. Shape comes before limits because the limits
        // are clamped against the stored height and radius.
        b->mover = true;
        b->moverData = std::make_unique<MoverData>();
        b->object->setCustomDebugColor(btVector3(0.2f, 0.6f, 1.0f));
        setMoverShape(id, desc.radius, desc.height);
        setMoverLimits(id, desc.slopeLimit, desc.stepOffset, desc.skinWidth);
        b->interpolate = desc.interpolate;
    }
    return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
    Body* b = impl_->get(id);
    if (!b) {
        return;
    }
    impl_->removeFromWorld(*b);
    // Ignored pairs are stored by slot index without a generation, so any left behind would apply
    // to the next body that gets this slot.
    for (auto it = impl_->ignoredPairs.begin(); it != impl_->ignoredPairs.end();) {
        bool mine = (*it >> 32) == id.index || (*it & 0xFFFFFFFFu) == id.index;
        it = mine ? impl_->ignoredPairs.erase(it) : std::next(it);
    }
    // The reset wipes the whole slot, so the raised generation is carried across it by hand. This
    // is what makes old ids fail in get().
    std::uint32_t generation = b->generation + 1;
    *b = Body{};
    b->generation = generation;
    impl_->freeSlots.push_back(id.index);
    --impl_->liveCount;
}

void PhysicsWorld::setEnabled(BodyId id, bool on) {
    Body* b = impl_->get(id);
    if (!b || b->enabled == on) {
        return;
    }
    b->enabled = on;
    if (on) {
        impl_->addToWorld(*b);
    } else {
        impl_->removeFromWorld(*b);
    }
}

bool PhysicsWorld::enabled(BodyId id) const {
    const Body* b = impl_->get(id);
    return b && b->enabled;
}

bool PhysicsWorld::valid(BodyId id) const {
    return impl_->get(id) != nullptr;
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->liveCount;
}

BodyType PhysicsWorld::type(BodyId id) const {
    const Body* b = impl_->get(id);
    // A dead id reads as Static, so a caller looking for dynamic bodies skips it.
    return b ? b->type : BodyType::Static;
}

// Movers keep their kinematic type, and terrain or mesh bodies are refused as dynamic.
void PhysicsWorld::setType(BodyId id, BodyType type) {
    Body* b = impl_->get(id);
    if (!b || b->type == type || b->mover) {
        return;
    }
    using K = ShapeDesc::Kind;
    if (type == BodyType::Dynamic && (b->desc.kind == K::HeightField || b->desc.kind == K::Mesh)) {
        log("physics: terrain and mesh colliders cannot be dynamic");
        return;
    }
    bool was = b->inWorld;
    // Bullet sorts bodies by kind when they are added, so the body is taken out before the change
    // and added again after. This bypasses removeFromWorld, so open trigger pairs are kept and no
    // exit is sent for the switch.
    if (was) {
        impl_->world->removeRigidBody(b->object.get());
        b->inWorld = false;
    }
    impl_->touchStatic(*b);
    b->type = type;
    impl_->applyMassAndType(*b);
    if (was) {
        impl_->addToWorld(*b);
    }
}

bool PhysicsWorld::isTrigger(BodyId id) const {
    const Body* b = impl_->get(id);
    return b && b->trigger;
}

bool PhysicsWorld::isMover(BodyId id) const {
    const Body* b = impl_->get(id);
    return b && b->mover;
}

void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
    Body* b = impl_->get(id);
    if (!b || b->trigger == trigger || b->mover) {
        return;
    }
    // Pairs end before the flag flips because their keys record which side was the trigger.
    impl_->dropTriggerPairs(*b);
    impl_->touchStatic(*b);
    // touchStatic is called on both sides of the flip because staticShapes leaves triggers out: a
    // static body belongs to that list in only one of the two states.
    b->trigger = trigger;
    impl_->touchStatic(*b);
    impl_->applyMassAndType(*b);
    impl_->refilter(*b);
}

int PhysicsWorld::layer(BodyId id) const {
    const Body* b = impl_->get(id);
    return b ? b->layer : 0;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
    Body* b = impl_->get(id);
    if (!b || b->layer == layer) {
        return;
    }
    if (layer < 0 || layer >= PhysicsLayers::kMaxLayers) {
        log("physics: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    b->layer = layer;
    if (b->inWorld) {
        // Recreating the proxy copies the group from the old one, so the new bit must be written
        // before refilter.
        b->object->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(1u << layer);
    }
    impl_->refilter(*b);
}

void* PhysicsWorld::user(BodyId id) const {
    const Body* b = impl_->get(id);
    return b ? b->user : nullptr;
}

void PhysicsWorld::setUser(BodyId id, void* user) {
    if (Body* b = impl_->get(id)) {
        // Queued events hold a copy of the previous pointer; only events made from now on carry
        // the new one.
        b->user = user;
    }
}

float PhysicsWorld::mass(BodyId id) const {
    const Body* b = impl_->get(id);
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    Body* b = impl_->get(id);
    if (!b) {
        return;
    }
    if (!(std::isfinite(mass) && mass > 0.0f)) {
        log("physics: mass must be positive");
        return;
    }
    // The mass is stored for any type and takes effect when the body becomes dynamic.
    b->mass = mass;
    if (b->type == BodyType::Dynamic) {
        btVector3 inertia;
        b->object->getCollisionShape()->calculateLocalInertia(mass, inertia);
        b->object->setMassProps(mass, inertia);
        b->object->updateInertiaTensor();
    }
}

void PhysicsWorld::setPose(BodyId id, const Vec3& position, const Quat& rotation) {
    Body* b = impl_->get(id);
    if (!b) {
        return;
    }
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        log("physics: ignoring a non-finite body position");
        return;
    }
    btTransform pose(toBt(glm::normalize(rotation)), toBt(position));
    btRigidBody& o = *b->object;
    o.setWorldTransform(pose);
    // A plain kinematic body is left out on purpose: Bullet derives its velocity from the gap
    // between the interpolation transform and the new pose, which lets it push dynamic bodies as
    // it moves.
    if (b->type != BodyType::Kinematic || b->mover) {
        // A teleport: no velocity, no interpolation across it.
        o.setInterpolationWorldTransform(pose);
        b->previous = b->current = pose;
    }
    if (b->type == BodyType::Dynamic) {
        o.activate(true);
    }
    if (b->inWorld) {
        // Bounds of inactive objects are not refreshed by the step, so a moved static body would
        // keep colliding at its old place without this.
        impl_->world->updateSingleAabb(&o);
        impl_->syncBounds(*b);
        impl_->touchStatic(*b);
    }
}

Vec3 PhysicsWorld::position(BodyId id) const {
    const Body* b = impl_->get(id);
    return b ? fromBt(b->object->getWorldTransform().getOrigin()) : Vec3(0.0f);
}

Quat PhysicsWorld::rotation(BodyId id) const {
    const Body* b = impl_->get(id);
    return b ? fromBt(b->object->getWorldTransform().getRotation()) : Quat(1, 0, 0, 0);
}

// Blends the poses recorded by the last two steps: from x = 2 to x = 4, an alpha of 0.25 gives
// 2.5. A body that is not smoothed returns its actual position.
Vec3 PhysicsWorld::interpolatedPosition(BodyId id, float alpha) const {
    const Body* b = impl_->get(id);
    if (!b) {
        return Vec3(0.0f);
    }
    if (!b->smooth()) {
        return position(id);
    }
    return glm::mix(fromBt(b->previous.getOrigin()), fromBt(b->current.getOrigin()),
                    std::clamp(alpha, 0.0f, 1.0f));
}

Quat PhysicsWorld::interpolatedRotation(BodyId id, float alpha) const {
    const Body* b = impl_->get(id);
    if (!b) {
        return Quat(1, 0, 0, 0);
    }
    if (!b->smooth()) {
        return rotation(id);
    }
    return glm::slerp(fromBt(b->previous.getRotation()), fromBt(b->current.getRotation()),
                      std::clamp(alpha, 0.0f, 1.0f));
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    Body* b = impl_->get(id);
    if (!b) {
        return;
    }
    b->useGravity = useGravity;
    if (b->type == BodyType::Dynamic) {
        b->object->setGravity(useGravity ? impl_->gravity : btVector3(0, 0, 0));
    }
}

void PhysicsWorld::setDamping(BodyId id, float linear, float angular) {
    if (Body* b = impl_->get(id)) {
        b->object->setDamping(std::clamp(linear, 0.0f, 1.0f), std::clamp(angular, 0.0f, 1.0f));
    }
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(impl_->gravity);
}

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        log("physics: gravity must be finite");
        return;
    }
    impl_->gravity = toBt(g);
    impl_->world->setGravity(impl_->gravity);
    // Setting the world's gravity also overwrites that of its dynamic bodies, so those that opted
    // out are set back to zero.
    for (auto& b : impl_->bodies) {
        if (b.alive && b.inWorld && b.type == BodyType::Dynamic && !b.useGravity) {
            b.object->setGravity(btVector3(0, 0, 0));
        }
    }
}

// Force and Acceleration add up until the next step uses and clears them, while Impulse and
// VelocityChange alter the velocity at once. Force and Impulse are divided by the mass, the other
// two are not.
void PhysicsWorld::addForce(BodyId id, const Vec3& force, ForceMode mode) {
    Body* b = impl_->get(id);
    if (!b || b->type != BodyType::Dynamic) {
        return;
    }
    btRigidBody& o = *b->object;
    btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force:
        o.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass again: an acceleration of 3 on mass 4 is passed as force 12
        // and comes out as 3.
        o.applyCentralForce(f * b->mass);
        break;
    case ForceMode::Impulse:
        o.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        o.setLinearVelocity(o.getLinearVelocity() + f);
        break;
    }
    // A sleeping body would not respond until something else woke it.
    o.activate(true);
}

void PhysicsWorld::addTorque(BodyId id, const Vec3& torque, ForceMode mode) {
    Body* b = impl_->get(id);
    if (!b || b->type != BodyType::Dynamic) {
        return;
    }
    btRigidBody& o = *b->object;
    btVector3 t = toBt(torque);
    switch (mode) {
    case ForceMode::Force:
        o.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse inertia tensor gives the world-space inertia, the rotational
        // counterpart of multiplying by the mass in addForce.
        o.applyTorque(o.getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        o.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        o.setAngularVelocity(o.getAngularVelocity() + t);
        break;
    }
    o.activate(true);
}

Vec3 PhysicsWorld::linearVelocity(BodyId id) const {
    const Body* b = impl_->get(id);
    if (!b) {
        return Vec3(0.0f);
    }
    // A mover's velocity comes from its own state, not from Bullet's rigid body.
    return b->mover ? b->moverData->state.velocity : fromBt(b->object->getLinearVelocity());
}

void PhysicsWorld::setLinearVelocity(BodyId id, const Vec3& v) {
    Body* b = impl_->get(id);
    if (b && b->type == BodyType::Dynamic) {
        b->object->setLinearVelocity(toBt(v));
        b->object->activate(true);
    }
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const Body* b = impl_->get(id);
    return b ? fromBt(b->object->getAngularVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, const Vec3& v) {
    Body* b = impl_->get(id);
    if (b && b->type == BodyType::Dynamic) {
        b->object->setAngularVelocity(toBt(v));
        b->object->activate(true);
    }
}

void PhysicsWorld::ignoreCollision(BodyId a, BodyId c, bool ignore) {
    Body* ba = impl_->get(a);
    Body* bc = impl_->get(c);
    if (!ba || !bc || a == c) {
        return;
    }
    auto key = unorderedKey(a.index, c.index);
    if (ignore) {
        impl_->ignoredPairs.insert(key);
    } else {
        impl_->ignoredPairs.erase(key);
    }
    // A pair that already overlaps would go on colliding, so it is removed at once. Refiltering
    // one body is enough, since the pair involves both, and lets it form again when ignoring is
    // turned off.
    if (ba->inWorld && bc->inWorld) {
        auto* cache = impl_->broadphase->getOverlappingPairCache();
        cache->removeOverlappingPair(ba->object->getBroadphaseHandle(),
                                     bc->object->getBroadphaseHandle(), impl_->dispatcher.get());
    }
    impl_->refilter(*ba);
}

bool PhysicsWorld::collisionIgnored(BodyId a, BodyId c) const {
    const Body* ba = impl_->get(a);
    const Body* bc = impl_->get(c);
    return ba && bc && impl_->ignored(*ba, *bc);
}

void PhysicsWorld::step(float dt) {
    if (!(std::isfinite(dt) && dt > 0.0f)) {
        return;
    }
    auto& impl = *impl_;
    // Zero substeps makes Bullet advance exactly once by dt, with no accumulator of its own.
    impl.world->stepSimulation(dt, 0, dt);
    // Trees grown one insert at a time query slowly; once a large batch has settled into the
    // broadphase's static set (two steps), rebuild them top-down.
    if (impl.addedSinceOptimize > 64 && ++impl.stepsSinceAdd >= 3) {
        impl.broadphase->optimize();
        impl.addedSinceOptimize = 0;
    }
    for (auto& b : impl.bodies) {
        if (b.alive && b.inWorld && b.smooth()) {
            // The history shifts after the simulation, so previous and current are the poses
            // before and after this step, which the interpolated getters blend.
            b.previous = b.current;
            b.current = b.object->getWorldTransform();
            if (b.type == BodyType::Dynamic) {
                impl.syncBounds(b);
            }
        }
    }
    // Scanned last, when the manifolds hold the contacts of this step.
    impl.scanTriggers();
}

std::vector<TriggerEvent> PhysicsWorld::takeTriggerEvents() {
    std::vector<TriggerEvent> out;
    out.swap(impl_->events);
    return out;
}

// Takes out only the events that involve this body, on either side; the rest stay queued in their
// order for other callers.
std::vector<TriggerEvent> PhysicsWorld::takeTriggerEvents(BodyId body) {
    std::vector<TriggerEvent> out;
    auto& events = impl_->events;
    auto mine = [&](const TriggerEvent& e) { return e.trigger == body || e.other == body; };
    std::copy_if(events.begin(), events.end(), std::back_inserter(out), mine);
    events.erase(std::remove_if(events.begin(), events.end(), mine), events.end());
    return out;
}

std::vector<std::pair<BodyId, BodyId>> PhysicsWorld::triggerPairs() const {
    std::vector<std::pair<BodyId, BodyId>> out;
    for (auto key : impl_->inside) {
        out.emplace_back(impl_->idOf(impl_->bodies[key >> 32]),
                         impl_->idOf(impl_->bodies[key & 0xFFFFFFFFu]));
    }
    return out;
}

} // namespace engine

namespace engine {

std::uint32_t PhysicsWorld::move(BodyId id, const Vec3& motion, float dt) {
    Body* b = impl_->get(id);
    if (!b || !b->mover) {
        log("physics: move() called on something that is not a character mover");
        return kMoveNone;
    }
    return moveMover(*impl_, *b, motion, dt);
}

const MoverState& PhysicsWorld::moverState(BodyId id) const {
    // A shared default state stands in for ids that are not movers, so the returned reference is
    // valid for them too. For a real mover it refers to data that destroyBody frees.
    static const MoverState none;
    const Body* b = impl_->get(id);
    return b && b->mover ? b->moverData->state : none;
}

bool PhysicsWorld::grounded(BodyId id) const {
    return (moverState(id).flags & kMoveBelow) != 0;
}

void PhysicsWorld::setMoverShape(BodyId id, float radius, float height) {
    Body* b = impl_->get(id);
    if (!b || !b->mover) {
        return;
    }
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(height)) {
        log("physics: character mover needs a positive radius");
        return;
    }
    height = std::max(height, 2.0f * radius);
    MoverData& m = *b->moverData;
    m.radius = radius;
    m.height = height;
    ShapeStore store;
    b->desc = ShapeDesc::capsule(radius, height);
    buildShape(b->desc, store);
    // The object must point at the new shape before the next line releases the old one, or it
    // would briefly refer to freed memory.
    b->object->setCollisionShape(store.root());
    b->shape = std::move(store);
    if (b->inWorld) {
        impl_->world->updateSingleAabb(b->object.get());
        impl_->syncBounds(*b);
    }
}

void PhysicsWorld::setMoverInterpolate(BodyId id, bool interpolate) {
    Body* b = impl_->get(id);
    if (b && b->mover && b->interpolate != interpolate) {
        b->interpolate = interpolate;
        // The recorded poses may be old, because step() updates them only for smoothed bodies.
        // Starting both from the present pose avoids a visible slide.
        b->previous = b->current = b->object->getWorldTransform();
    }
}

bool PhysicsWorld::interpolates(BodyId id) const {
    const Body* b = impl_->get(id);
    return b && b->smooth();
}

void PhysicsWorld::setMoverLimits(BodyId id, float slopeLimit, float stepOffset, float skinWidth) {
    Body* b = impl_->get(id);
    if (!b || !b->mover) {
        return;
    }
    MoverData& m = *b->moverData;
    // Non-finite input is replaced before clamping, since a NaN would pass through the clamp
    // unchanged. The step is limited by the mover's height: 3 on a mover 1.8 high becomes 1.8.
    m.slopeLimit = std::clamp(std::isfinite(slopeLimit) ? slopeLimit : 45.0f, 0.0f, 90.0f);
    m.stepOffset = std::clamp(std::isfinite(stepOffset) ? stepOffset : 0.0f, 0.0f, m.height);
    m.skinWidth = std::clamp(std::isfinite(skinWidth) ? skinWidth : 0.01f, 0.001f, m.radius);
}

} // namespace engine

namespace engine {

// Lists the solid static bodies now in the world, replacing what out held. Each entry points at
// the body's own ShapeDesc, so it must not be used after that body is destroyed.
void PhysicsWorld::staticShapes(std::vector<StaticShape>& out) const {
    out.clear();
    for (const Body& b : impl_->bodies) {
        if (!b.alive || !b.inWorld || b.type != BodyType::Static || b.trigger || b.mover) {
            continue;
        }
        const btTransform& pose = b.object->getWorldTransform();
        out.push_back({impl_->idOf(b), &b.desc, fromBt(pose.getOrigin()),
                       fromBt(pose.getRotation()), b.layer});
    }
}

std::uint64_t PhysicsWorld::staticRevision() const {
    return impl_->staticRevision;
}

} // namespace engine
