/*
 * Runs colliders, rigid bodies and character movers in a World with a PhysicsSystem attached, and
 * checks what game code sees of them: trigger hooks, transforms, hits, field parsing and layers.
 * In most tests the fixture attaches the system before objects are made. Journal components append
 * the trigger hooks they get to the fixture's one vector, which frame() empties before it advances
 * the world by a fixed step. A change made between two frames is therefore judged by the list the
 * next frame returns.
 */
#include "engine/core/load_context.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shaped_colliders.h"
#include "physics_test_util.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Writes every trigger hook it gets into a shared journal as "<object>+<other>" / "-".
struct Journal : Component {
    // Not owned, and note() uses it unchecked, so it must be set before the first hook can arrive.
    std::vector<std::string>* out = nullptr;
    void onTriggerEnter(Collider& other) override { note("+", other); }
    void onTriggerExit(Collider& other) override { note("-", other); }
    void note(const char* sign, Collider& other) {
        out->push_back(gameObject().name() + sign + other.gameObject().name());
    }
};

struct PhysicsScene : testing::Test {
    PhysicsSystem physics;
    World world;
    std::vector<std::string> journal;
    PhysicsScene() { physics.attach(world); }
    // Detaching happens while all members are still alive; after this body they go in reverse
    // order, the journal before the world whose components point at it.
    ~PhysicsScene() override { physics.detach(world); }

    GameObject& object(const std::string& name, Vec3 at) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<Journal>().out = &journal;
        return o;
    }
    // Clears first, so hooks heard between frames are dropped too. The result is a copy and stays
    // valid when a later call empties the journal.
    std::vector<std::string> frame() {
        journal.clear();
        world.step(world.time().fixedDeltaTime);
        return journal;
    }
};

TEST_F(PhysicsScene, TriggerHooksReachEveryComponentOfBothObjects) {
    GameObject& zone = object("zone", {0, 0, 0});
    zone.addComponent<BoxCollider>().setTrigger(true);
    zone.getComponent<BoxCollider>()->setSize({4, 4, 4});
    zone.addComponent<Journal>().out = &journal; // a second behaviour hears it too
    GameObject& cat = object("cat", {10, 0, 0});
    // The zone's box reaches only to x = 2, so a cat at x = 10 starts well outside and the first
    // frame must be silent.
    cat.addComponent<CharacterMover>();
    using V = std::vector<std::string>;
    EXPECT_EQ(frame(), V{});
    cat.getComponent<CharacterMover>()->move({-10, 0, 0});
    // The listener's name comes first. The zone holds two journals and the cat one, hence two zone
    // entries and one cat entry; the comparison also fixes their order.
    EXPECT_EQ(frame(), (V{"zone+cat", "zone+cat", "cat+zone"}));
    EXPECT_EQ(frame(), V{});
    // Hidden inside: the zone hears the exit, the hidden cat hears nothing.
    cat.setActive(false);
    EXPECT_EQ(frame(), (V{"zone-cat", "zone-cat"}));
    cat.setActive(true);
    EXPECT_EQ(frame(), (V{"zone+cat", "zone+cat", "cat+zone"}));
    // Collider switched off inside.
    cat.getComponent<CharacterMover>()->setEnabled(false);
    // Only the collider is off and the cat itself is still active, so unlike the hidden cat it
    // hears its own exit.
    EXPECT_EQ(frame(), (V{"zone-cat", "zone-cat", "cat-zone"}));
    cat.getComponent<CharacterMover>()->setEnabled(true);
    // Swallows the enter hooks of switching back on, so that the next list holds exits alone.
    frame();
    // Removed inside: the exit comes with the removal at the end of that frame.
    world.destroy(cat);
    EXPECT_EQ(frame(), (V{"zone-cat", "zone-cat"}));
    EXPECT_EQ(frame(), V{});
}

TEST_F(PhysicsScene, DynamicBodyDrivesItsTransform) {
    GameObject& floor = world.createObject("floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({20, 1, 20});
    GameObject& crate = world.createObject("crate");
    crate.transform().setPosition({0, 3, 0});
    crate.addComponent<BoxCollider>();
    auto& rb = crate.addComponent<Rigidbody>();
    for (int i = 0; i < 150; ++i) {
        world.step(world.time().fixedDeltaTime);
    }
    // The floor is 1 m thick and centred at -0.5, so its top is at 0; the crate comes to rest with
    // its centre half its own 1 m height above that.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb.interpolatedPosition().y, 0.5f, 0.02f);
    // A kinematic body follows its transform instead.
    rb.setKinematic(true);
    crate.transform().setPosition({5, 2, 0});
    world.step(world.time().fixedDeltaTime);
    EXPECT_EQ(physics.physics().position(crate.getComponent<BoxCollider>()->body()), Vec3(5, 2, 0));
}

TEST_F(PhysicsScene, MoverReportsCollidersItHits) {
    GameObject& floor = world.createObject("floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({20, 1, 20});
    GameObject& crate = world.createObject("crate");
    crate.transform().setPosition({2, 0.5f, 0});
    auto& box = crate.addComponent<BoxCollider>();
    GameObject& cat = world.createObject("cat");
    cat.transform().setPosition({0, 0.05f, 0});
    auto& mover = cat.addComponent<CharacterMover>();
    mover.setCenter({0, 1, 0});
    world.step(world.time().fixedDeltaTime);
    // The 0.1 m drop is more than the 0.05 m gap below, so the mover lands during the same call.
    // Sideways, 1 m brings its side, at radius 0.5, up to the crate's face at x = 1.5, which is
    // why x should end near 1.0.
    mover.move({1.0f, -0.1f, 0});
    EXPECT_TRUE(mover.isGrounded());
    EXPECT_NE(mover.collisionFlags() & kMoveSides, 0u);
    bool sawCrate = false;
    for (const auto& h : mover.hits()) {
        // The floor may be among the hits as well, so one match is enough. The normal points from
        // the crate back at the mover, towards negative x.
        sawCrate |= h.collider == &box && h.normal.x < -0.99f;
    }
    EXPECT_TRUE(sawCrate);
    EXPECT_NEAR(cat.transform().position().x, 1.5f - 0.5f, 0.05f);
    EXPECT_NEAR(cat.transform().position().y, 0.0f, 0.05f);
}

TEST(PhysicsComponents, SceneFieldsAndBadValues) {
    PhysicsSystem physics;
    World world;
    physics.attach(world);
    struct Case {
        const char* type;
        const char* field;
        const char* json;
        bool ok;
    };
    // The refused rows cover a wrong JSON type, an unknown key inside a compound part and an index
    // list too short for one triangle.
    const Case cases[] = {
        {"BoxCollider", "size", "[1, 2, 3]", true},
        {"BoxCollider", "isTrigger", "true", true},
        {"SphereCollider", "radius", "\"big\"", false},
        {"CapsuleCollider", "height", "1.5", true},
        {"CharacterMover", "slopeLimit", "50", true},
        {"Rigidbody", "mass", "2", true},
        {"CompoundCollider", "parts", R"([{"shape": "sphere", "radius": 0.5, "center": [0,1,0]}])",
         true},
        {"CompoundCollider", "parts", R"([{"shape": "sphere", "colour": 1}])", false},
        {"MeshCollider", "indices", "[0, 1]", false},
        {"TerrainCollider", "heights", "[0, 1, 2, 3]", true},
    };
    for (const auto& c : cases) {
        const TypeInfo* info = ComponentRegistry::instance().find(c.type);
        ASSERT_TRUE(info) << c.type;
        const FieldInfo* field = info->findField(c.field);
        // A field missing from the type's own table is looked up in its base type, one level up
        // only; typeid(void) marks a type without a base.
        if (!field && info->baseType != typeid(void)) {
            field = ComponentRegistry::instance().find(info->baseType)->findField(c.field);
        }
        ASSERT_TRUE(field) << c.type << "." << c.field;
        auto comp = info->create();
        LoadContext ctx;
        bool ok = true;
        try {
            // Parsing happens inside the try as well, so a row with malformed JSON would count as
            // a refused value.
            field->read(*comp, nlohmann::json::parse(c.json), ctx);
        } catch (const std::exception&) {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok) << c.type << "." << c.field << " = " << c.json;
    }
    // A terrain given its grid in code gets a body; a bad grid is logged, not fatal.
    LogCapture logs;
    GameObject& land = world.createObject("land");
    auto& terrain = land.addComponent<TerrainCollider>();
    EXPECT_FALSE(terrain.body());
    terrain.setHeights(3, 3, 1.0f, std::vector<float>(9, 0.0f));
    EXPECT_TRUE(terrain.body());
    // A 3 by 3 grid needs nine heights and gets four. The body built by the call before must go,
    // not linger with the old shape.
    terrain.setHeights(3, 3, 1.0f, std::vector<float>(4, 0.0f));
    EXPECT_FALSE(terrain.body());
    EXPECT_TRUE(logs.contains("terrain collider needs"));
    physics.detach(world);
}

} // namespace

namespace {

TEST_F(PhysicsScene, DynamicBodiesAreDrawnBetweenTheirLastTwoSteps) {
    world.time().fixedDeltaTime = 0.02f;
    GameObject& ball = world.createObject("ball");
    ball.transform().setPosition({0, 50, 0});
    ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    PhysicsWorld& p = physics.physics();
    // Taken once before any step and used to the end, so the body has to exist as soon as the
    // components are added and keep its id.
    BodyId body = ball.getComponent<SphereCollider>()->body();
    // With 0.02 s steps, frames of 0.03 s run one step and two steps by turns, leaving about 0.01
    // s over and then about nothing.
    for (int i = 0; i < 20; ++i) {
        world.step(0.03f); // frames longer than a step: alpha changes every frame
        float alpha = PhysicsSystem::interpolationAlpha(world);
        float shown = ball.transform().position().y;
        EXPECT_FLOAT_EQ(shown, p.interpolatedPosition(body, alpha).y) << "frame " << i;
        // The ball is falling, so the newest step is the lowest point and a pose drawn between the
        // last two steps cannot be below it.
        EXPECT_GE(shown, p.position(body).y - 1e-4f);
    }
    EXPECT_LT(rb.interpolatedPosition().y, 50.0f);
    // A transform set by game code wins over the drawn pose and moves the body at the next step.
    ball.transform().setPosition({3, 10, 0});
    // A frame of no length adds no time to simulate, but it could still write the drawn pose over
    // the transform; the new position has to survive it.
    world.step(0.0f);
    EXPECT_EQ(ball.transform().position(), Vec3(3, 10, 0));
    world.step(0.03f);
    // Now a step does run: x shows that the body was moved over, and y below 10 that it went on
    // falling from there.
    EXPECT_NEAR(p.position(body).x, 3.0f, 1e-4f);
    EXPECT_LT(p.position(body).y, 10.0f);
}

} // namespace

namespace {

// Walks its mover one fixed step at a time, as the player's motor does.
struct StepWalker : Component {
    // Needs a CharacterMover on the same object, as the result is not checked. Distance follows
    // the number of fixed steps, not of frames.
    void fixedUpdate() override { getComponent<CharacterMover>()->move({0.1f, 0, 0}); }
};

TEST_F(PhysicsScene, MoversMovedPerStepCanBeDrawnBetweenSteps) {
    world.time().fixedDeltaTime = 0.02f;
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "interpolated" : "plain");
        GameObject& cat = world.createObject("cat");
        cat.transform().setPosition({0, 5, 0});
        cat.transform().setRotation(angleAxis(90, kUp));
        auto& mover = cat.addComponent<CharacterMover>();
        mover.setCenter({0, 1, 0});
        mover.setInterpolate(smooth);
        cat.addComponent<StepWalker>();
        PhysicsWorld& p = physics.physics();
        // Twelve frames make 0.36 s, which is 18 steps of 0.02 s and 1.8 m of walking. Moves that
        // began at the lagging drawn pose would fall short of that.
        for (int i = 0; i < 12; ++i) {
            world.step(0.03f);
            float body = p.position(mover.body()).x;
            float shown = cat.transform().position().x;
            if (smooth) {
                float alpha = PhysicsSystem::interpolationAlpha(world);
                EXPECT_NEAR(shown, p.interpolatedPosition(mover.body(), alpha).x, 1e-5f);
                EXPECT_LE(shown, body + 1e-5f);
                // One step covers 0.1 m, so the drawn pose may trail the body by that much at
                // most.
                EXPECT_GE(shown, body - 0.1f - 1e-5f);
            } else {
                EXPECT_FLOAT_EQ(shown, body);
            }
            EXPECT_NEAR(toEulerDegrees(cat.transform().rotation()).y, 90.0f, 1e-3f);
        }
        // Moves continue from where the body is, not from the drawn pose.
        EXPECT_NEAR(p.position(mover.body()).x, 0.1f * 18, 1e-4f); // 12 frames of 0.03 s
        // Removal takes effect at the end of a frame, so an empty one is run to clear this cat
        // away before the next pass puts another in the same place.
        world.destroy(cat);
        world.step(0.0f);
    }
}

} // namespace

namespace {

// Only the hooks count: a component with update alone does not make an object a listener.
struct Busy : Component {
    int updates = 0;
    void update() override { ++updates; }
};

} // namespace

// A trigger pair goes to the narrowphase only when one of its two objects has a component that
// hears triggers; the side that listens gets its hooks as before.
TEST_F(PhysicsScene, TriggerPairsNoOneListensToAreNeverTested) {
    struct Row {
        bool zoneListens;
        bool catListens;
        std::vector<std::string> heard;
    };
    const Row rows[] = {
        {false, false, {}},
        {true, false, {"zone+cat"}},
        {false, true, {"cat+zone"}},
        {true, true, {"zone+cat", "cat+zone"}},
    };
    for (const Row& r : rows) {
        GameObject& zone = world.createObject("zone");
        zone.addComponent<Busy>();
        auto& box = zone.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({4, 4, 4});
        GameObject& cat = world.createObject("cat");
        cat.transform().setPosition({10, 0, 0});
        cat.addComponent<Busy>();
        auto& mover = cat.addComponent<CharacterMover>();
        if (r.zoneListens) {
            zone.addComponent<Journal>().out = &journal;
        }
        if (r.catListens) {
            cat.addComponent<Journal>().out = &journal;
        }
        frame();
        // Carries the cat from x = 10 to the middle of the zone, so the two overlap in all four
        // rows and only the listeners differ.
        mover.move({-10, 0, 0});
        EXPECT_EQ(frame(), r.heard) << r.zoneListens << r.catListens;
        // Two listeners still share a single pair; with none, the overlap must not be reported at
        // all.
        EXPECT_EQ(physics.physics().triggerPairs().size(), r.heard.empty() ? 0u : 1u)
            << r.zoneListens << r.catListens;
        // The extra frame completes the removal, so the next row starts without these bodies;
        // exits it records are cleared by the following call.
        world.destroy(zone);
        world.destroy(cat);
        frame();
    }
}

// An object moved to another layer takes its body along even when it does not move.
TEST_F(PhysicsScene, AStandingColliderFollowsItsObjectToAnotherLayer) {
    GameObject& rock = world.createObject("rock");
    rock.addComponent<BoxCollider>().setSize({2, 2, 2});
    frame();
    // Casts straight down through the origin with a mask of one bit, so layer 3 gives 8 and only
    // bodies on that layer can be hit.
    const auto hits = [&](int layer) {
        return physics.physics()
            .raycast({0, 5, 0}, {0, -1, 0}, 10.0f, 1u << static_cast<unsigned>(layer))
            .has_value();
    };
    // Proves that the ray does meet the rock; without this, the later miss on layer 0 would mean
    // nothing.
    ASSERT_TRUE(hits(0));
    rock.setLayer(3);
    frame();
    EXPECT_FALSE(hits(0));
    EXPECT_TRUE(hits(3));
}
