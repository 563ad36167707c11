/*
 * Exercises ray casts, sphere overlaps, camera rays, ignored pairs, the layer table and the
 * refusal of bad shapes. QueryWorld places a trigger and two boxes in a row along +Z on different
 * layers, so a ray's answer shows which filter took effect; the other tests build their own
 * worlds. Expected distances follow from simple geometry, or from HeightGrid::sample where terrain
 * is involved. Two tests compare independent answers instead: long rays against short ones, and
 * the sampled height against both a ray and a resting ball. LogCapture must exist before the call
 * whose message is checked.
 */
#include "engine/core/log.h"
#include "physics_test_util.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

namespace {

struct QueryWorld : testing::Test {
    PhysicsWorld w;
    int player = 0, enemy = 0;
    BodyId nearBox, farBox, trig;
    void SetUp() override {
        // The layer table has to load first, since the indices looked up below are given to the
        // boxes.
        ASSERT_TRUE(
            w.loadLayers(nlohmann::json::parse(R"({"layers": ["Default","Player","Enemy"]})")));
        player = w.layers().index("Player");
        enemy = w.layers().index("Enemy");
        nearBox = box(w, {0, 0, 5.5f}, {1, 1, 0.5f}, BodyType::Static, false, player); // face z=5
        farBox = box(w, {0, 0, 10.5f}, {1, 1, 0.5f}, BodyType::Static, false, enemy);  // face z=10
        // The trigger's near face is at 2 - 0.5 = 1.5, in front of both boxes, so a ray that
        // collides with triggers meets it first.
        trig = box(w, {0, 0, 2}, {1, 1, 0.5f}, BodyType::Static, true, 0);
    }
};

TEST_F(QueryWorld, RayRespectsMaskDistanceAndTriggers) {
    struct Case {
        std::uint32_t mask;
        float maxDistance;
        TriggerQuery triggers;
        int expect; // 0 none, 1 near, 2 far, 3 trigger
        float distance;
    };
    std::uint32_t all = kAllLayers, enemies = 1u << enemy, players = 1u << player;
    // Limits of 4.99 and 5.01 lie on either side of the near box's face at z = 5. Masking to the
    // enemy layer lets the ray pass the near box and reach the far one at 10, and a zero mask
    // matches nothing, not even a trigger.
    const Case cases[] = {
        {all, 100, TriggerQuery::Ignore, 1, 5},      {all, 4.99f, TriggerQuery::Ignore, 0, 0},
        {all, 5.01f, TriggerQuery::Ignore, 1, 5},    {enemies, 100, TriggerQuery::Ignore, 2, 10},
        {enemies, 9.9f, TriggerQuery::Ignore, 0, 0}, {players, 100, TriggerQuery::Ignore, 1, 5},
        {all, 100, TriggerQuery::Collide, 3, 1.5f},  {0u, 100, TriggerQuery::Collide, 0, 0},
    };
    for (const auto& c : cases) {
        // The direction has length 2 on purpose. The expected distances are still in world units,
        // 5 for the near box rather than 2.5, so the ray's length must not scale the result.
        auto hit = w.raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, c.triggers);
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " max " << c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.expect != 0);
        if (hit) {
            BodyId want = c.expect == 1 ? nearBox : c.expect == 2 ? farBox : trig;
            EXPECT_EQ(hit->body, want);
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
            EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
            EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
        }
    }
}

TEST_F(QueryWorld, DisabledBodiesAndBadRaysAreSkipped) {
    w.setEnabled(nearBox, false);
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, farBox);
    // The capture starts after the valid cast and covers a zero direction and a NaN origin, both
    // of which must come back empty.
    LogCapture logs;
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 0}, 100));
    EXPECT_FALSE(w.raycast({NAN, 0, 0}, {0, 0, 1}, 100));
    EXPECT_TRUE(logs.contains("ray cast needs"));
}

TEST(PhysicsQueries, SphereOverlapRadiusEdges) {
    PhysicsWorld w;
    auto g = grid(11, 11, 1.0f, [](float, float) { return 0.0f; });
    BodyDesc terrain;
    terrain.shape = ShapeDesc::heightField(g);
    // Flat ground at y = -10, spanning -5 to 5 on X and Z.
    terrain.position = {-5, -10, -5};
    BodyId t = w.createBody(terrain);
    BodyId b = box(w, {10, 0, 0}, {1, 1, 1});
    BodyDesc s;
    s.shape = ShapeDesc::sphere(1.0f);
    s.position = {0, 0, 10};
    BodyId sp = w.createBody(s);
    BodyDesc c;
    c.shape = ShapeDesc::capsule(0.5f, 3.0f);
    c.position = {-10, 0, 0};
    BodyId cap = w.createBody(c);
    BodyDesc comp;
    // The child sits 2 m along Z from the body, so its centre is at z = -10 and its surface at
    // -9.5. From z = -6 that is the 3.5 m gap listed below; ignoring the child's offset would give
    // 5.5.
    comp.shape = ShapeDesc::compound({{ShapeDesc::sphere(0.5f), {0, 0, 2}, Quat(1, 0, 0, 0)}});
    comp.position = {0, 0, -12};
    BodyId cp = w.createBody(comp);
    struct Case {
        Vec3 centre;
        float gap; // distance from centre to the shape's surface
        BodyId body;
    };
    // The diagonal cases reach an edge rather than a face. From (6, 3, 0) the box is 3 away in X
    // and 2 in Y, giving sqrt(13); from (0, -7, 8) the terrain's rim is 3 away in Z and 3 down,
    // giving sqrt(18).
    const Case cases[] = {
        {{6, 0, 0}, 3.0f, b},   {{10, 3, 0}, 2.0f, b},    {{6, 3, 0}, std::sqrt(13.f), b},
        {{0, 0, 6}, 3.0f, sp},  {{-10, 4, 0}, 2.5f, cap}, {{-7, 0.5f, 0}, 2.5f, cap},
        {{0, 0, -6}, 3.5f, cp}, {{0, -7, 0}, 3.0f, t},    {{0, -7, 8}, std::sqrt(18.f), t},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.centre.x << "," << k.centre.y << "," << k.centre.z);
        // The radius is tried 1 cm short of the gap and 1 cm past it. Expecting a count of exactly
        // one also catches a body that is reported twice.
        auto under = w.overlapSphere(k.centre, k.gap - 0.01f);
        auto over = w.overlapSphere(k.centre, k.gap + 0.01f);
        EXPECT_EQ(std::count(under.begin(), under.end(), k.body), 0);
        EXPECT_EQ(std::count(over.begin(), over.end(), k.body), 1);
    }
}

TEST(PhysicsQueries, RayOnTerrainMatchesHeights) {
    PhysicsWorld w;
    // 33 by 17 samples at 0.5 m cover 16 by 8 m, so the largest x and z below fall in the last
    // cells.
    auto g = grid(33, 17, 0.5f, [](float x, float z) { return std::sin(x) * 2.0f + z * 0.3f; });
    BodyDesc d;
    d.shape = ShapeDesc::heightField(g);
    d.position = {100, 5, 200};
    w.createBody(d);
    for (float x : {0.1f, 3.3f, 7.77f, 15.9f}) {
        for (float z : {0.2f, 4.1f, 7.9f}) {
            auto hit = w.raycast({100 + x, 50, 200 + z}, {0, -1, 0}, 100);
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->point.y, 5 + g->sample(x, z), 1e-3f) << x << "," << z;
            EXPECT_GT(hit->normal.y, 0.0f);
        }
    }
}

TEST(PhysicsQueries, CameraRays) {
    RayCamera cam;
    cam.position = {1, 2, 3};
    // The quarter turn takes +Z to +X, and the camera's right side to -Z.
    cam.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)); // looks along +X
    cam.fovY = 90.0f;
    cam.aspect = 2.0f;
    cam.nearPlane = 0.0f;
    struct Case {
        Vec2 viewport;
        Vec3 dir;
    };
    // A vertical field of 90 degrees puts the top edge at a slope of tan 45 = 1, hence (1, 1, 0).
    // With an aspect of 2 the right edge is at slope 2, hence (1, 0, -2).
    const Case cases[] = {
        {{0.5f, 0.5f}, {1, 0, 0}},
        {{0.5f, 1.0f}, glm::normalize(Vec3(1, 1, 0))},
        {{1.0f, 0.5f}, glm::normalize(Vec3(1, 0, -2))},
    };
    for (const auto& c : cases) {
        Ray r = viewportPointToRay(cam, c.viewport);
        EXPECT_NEAR(glm::distance(r.direction, c.dir), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(r.origin, cam.position), 0.0f, 1e-5f);
    }
    // Pixel y = 0 is the top row and corresponds to viewport y = 1, while x = 400 of 800 is the
    // middle.
    Ray top = screenPointToRay(cam, {400, 0}, {800, 600});
    EXPECT_NEAR(glm::distance(top.direction, glm::normalize(Vec3(1, 1, 0))), 0.0f, 1e-5f);
}

TEST(PhysicsQueries, IgnoredPairFallsThrough) {
    // The run without the ignored pair is the control: the ball comes to rest at its radius, 0.5.
    // With the pair ignored, the same 1.5 s must take it well below the floor.
    for (bool ignore : {false, true}) {
        PhysicsWorld w;
        BodyId floor = ground(w);
        BodyDesc d;
        d.shape = ShapeDesc::sphere(0.5f);
        d.type = BodyType::Dynamic;
        d.position = {0, 2, 0};
        BodyId ball = w.createBody(d);
        w.ignoreCollision(ball, floor, ignore);
        for (int i = 0; i < 90; ++i) {
            w.step(kDt);
        }
        if (ignore) {
            EXPECT_LT(w.position(ball).y, -2.0f);
        } else {
            EXPECT_NEAR(w.position(ball).y, 0.5f, 0.05f);
        }
    }
}

TEST(PhysicsLayersTable, LoadsAndRejects) {
    struct Case {
        const char* json;
        bool ok;
    };
    // The refused tables have a duplicate name, an ignore pair naming an unknown layer, names that
    // are not a list, a pair with one member, and a root that is not an object. An empty object is
    // accepted.
    const Case cases[] = {
        {R"({"layers": ["Default", "Player", "Enemy"], "ignore": [["Player", "Enemy"]]})", true},
        {R"({"layers": ["A", "A"]})", false},
        {R"({"layers": ["A"], "ignore": [["A", "B"]]})", false},
        {R"({"layers": "A"})", false},
        {R"({"ignore": [["Default"]]})", false},
        {R"([1, 2])", false},
        {R"({})", true},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        PhysicsLayers l;
        l.add("Keep");
        EXPECT_EQ(l.load(nlohmann::json::parse(c.json)), c.ok) << c.json;
        if (!c.ok) {
            // The first added layer has index 1, and still finding it there shows that a failed
            // load changed nothing.
            EXPECT_EQ(l.index("Keep"), 1) << "a bad table must leave the old one";
            EXPECT_TRUE(logs.contains("bad layer table"));
        }
    }
    PhysicsLayers l;
    l.load(nlohmann::json::parse(cases[0].json));
    EXPECT_FALSE(l.collides(1, 2));
    EXPECT_TRUE(l.collides(1, 1));
    EXPECT_TRUE(l.collides(0, 2));
    // Player is 1 and Enemy is 2, so the Player mask is every layer but bit 2. The combined mask
    // on the next line is 2 + 4 = 6.
    EXPECT_EQ(l.collisionMask(1), kAllLayers & ~(1u << 2));
    EXPECT_EQ(l.mask({"Player", "Enemy"}), 6u);
}

TEST(PhysicsBadInput, ShapesAreRejectedWithALogLine) {
    PhysicsWorld w;
    LogCapture logs;
    auto badGrid = std::make_shared<HeightGrid>();
    badGrid->width = 3;
    badGrid->depth = 3;
    // Two heights where a 3 by 3 grid needs nine. The mesh below is bad in a similar way: its
    // indices 1 and 2 point past its single vertex.
    badGrid->heights = {1, 2};
    auto badMesh = std::make_shared<TriangleMesh>();
    badMesh->vertices = {{0, 0, 0}};
    badMesh->indices = {0, 1, 2};
    const ShapeDesc shapes[] = {ShapeDesc::box({0, 1, 1}), ShapeDesc::sphere(-1),
                                ShapeDesc::heightField(badGrid), ShapeDesc::triangleMesh(badMesh),
                                ShapeDesc::compound({})};
    for (const auto& s : shapes) {
        BodyDesc d;
        d.shape = s;
        EXPECT_FALSE(w.createBody(d));
    }
    EXPECT_EQ(w.bodyCount(), 0u);
    // One line for each of the five refused shapes, so a refusal may be neither silent nor logged
    // twice.
    EXPECT_EQ(logs.lines().size(), 5u);
}

} // namespace

namespace {

// Short rays are answered near the ray with closed-form shape tests; long ones by Bullet's own
// ray test. Both must find the same first hit.
TEST(PhysicsQueries, ShortAndLongRaysFindTheSameHit) {
    PhysicsWorld w;
    auto g = grid(65, 65, 1.0f,
                  [](float x, float z) { return 1.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f); });
    BodyDesc land;
    land.shape = ShapeDesc::heightField(g);
    land.position = {-32, 0, -32};
    w.createBody(land);
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-2, 0, -2}, {2, 1, -2}, {2, 2, 2}, {-2, 0.5f, 2}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    std::uint32_t seed = 99;
    auto rnd = [&] {
        // The fixed seed makes the same bodies and rays come up in each run, so a failing ray
        // number can be reproduced.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 60; ++i) {
        BodyDesc d;
        d.position = {rnd() * 50 - 25, 1 + rnd() * 3, rnd() * 50 - 25};
        d.rotation =
            glm::angleAxis(rnd() * 6.28f, glm::normalize(Vec3(rnd(), rnd() + 0.1f, rnd())));
        switch (i % 5) {
        case 0:
            d.shape = ShapeDesc::box({0.3f + rnd(), 0.3f + rnd(), 0.3f + rnd()});
            break;
        case 1:
            d.shape = ShapeDesc::sphere(0.3f + rnd());
            break;
        case 2:
            d.shape = ShapeDesc::capsule(0.3f + 0.5f * rnd(), 1.5f + 2 * rnd());
            break;
        case 3:
            d.shape =
                ShapeDesc::compound({{ShapeDesc::sphere(0.5f), {0, 1, 0}, Quat(1, 0, 0, 0)},
                                     {ShapeDesc::box(Vec3(0.4f)), {0, 0, 0}, Quat(1, 0, 0, 0)}});
            break;
        default:
            d.shape = ShapeDesc::triangleMesh(mesh);
            break;
        }
        w.createBody(d);
    }
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
        Vec3 o(rnd() * 60 - 30, rnd() * 6, rnd() * 60 - 30);
        Vec3 d(rnd() - 0.5f, rnd() - 0.8f, rnd() - 0.5f);
        SCOPED_TRACE(testing::Message() << "ray " << i);
        auto far = w.raycast(o, d, 150.0f);
        if (!far) {
            // A ray that finds nothing within 150 m cannot find anything within the first 60 m of
            // the same line.
            EXPECT_FALSE(w.raycast(o, d, 60.0f));
            continue;
        }
        ++hits;
        // Ends half a metre past the known hit, which keeps the ray as short as possible while
        // still reaching it.
        auto near = w.raycast(o, d, far->distance + 0.5f);
        ASSERT_TRUE(near);
        EXPECT_EQ(near->body, far->body);
        // Bullet's general convex ray test is good to about a centimetre.
        EXPECT_NEAR(near->distance, far->distance, 1e-2f);
        EXPECT_NEAR(glm::distance(near->point, far->point), 0.0f, 1e-2f);
        EXPECT_GT(glm::dot(near->normal, far->normal), 0.99f);
        // Just short of the hit finds nothing.
        EXPECT_FALSE(w.raycast(o, d, std::max(0.0f, far->distance - 0.01f)) &&
                     far->distance > 0.02f);
    }
    // Rays that miss skip the comparisons, so this makes sure that more than half of the 600 took
    // part.
    EXPECT_GT(hits, 300);
}

// Bodies far from the others, and ones moved or removed, are still found by short queries.
TEST(PhysicsQueries, FarApartAndMovedBodies) {
    PhysicsWorld w;
    BodyId a = box(w, {0, 0, 0}, {1, 1, 1});
    BodyId b = box(w, {20000, 0, -15000}, {1, 1, 1});
    BodyId c = box(w, {-9000, 5, 300}, {1, 1, 1});
    auto hitAt = [&](Vec3 p) {
        // Starts 5 m before the point and runs to 5 m beyond it, so a box of half size 1 is met
        // after 4 m. A miss becomes a default BodyId, which the checks below compare against.
        auto h = w.raycast(p + Vec3(0, 0, -5), {0, 0, 1}, 10.0f);
        return h ? h->body : BodyId{};
    };
    EXPECT_EQ(hitAt({0, 0, 0}), a);
    EXPECT_EQ(hitAt({20000, 0, -15000}), b);
    EXPECT_EQ(hitAt({-9000, 5, 300}), c);
    // The box's top is at y = 1 and the centre at y = 3, so the 2 m gap lies within the 2.5 m
    // radius.
    EXPECT_EQ(w.overlapSphere({20000, 3, -15000}, 2.5f), std::vector<BodyId>{b});
    w.setPose(b, {40, 0, 40}, Quat(1, 0, 0, 0));
    // No step has run since setPose or, further down, destroyBody, so queries must see both
    // changes at once.
    EXPECT_EQ(hitAt({20000, 0, -15000}), BodyId{});
    EXPECT_EQ(hitAt({40, 0, 40}), b);
    w.destroyBody(c);
    EXPECT_EQ(hitAt({-9000, 5, 300}), BodyId{});
    EXPECT_TRUE(w.overlapSphere({-9000, 5, 300}, 3.0f).empty());
}

} // namespace

namespace {

// One bent cell: the two ways of splitting it differ by up to half a metre.
TEST(PhysicsQueries, TerrainSurfaceIsTheOneBodiesStandOn) {
    PhysicsWorld w;
    auto g = std::make_shared<HeightGrid>();
    g->width = g->depth = 2;
    g->cellSize = 2.0f;
    // Stored with X fastest: (0, 0), (+x, 0), (0, +z), (+x, +z).
    g->heights = {0, 0, 0, 1}; // only the (+x, +z) corner raised
    BodyDesc land;
    land.shape = ShapeDesc::heightField(g);
    land.position = {10, 0, 10};
    w.createBody(land);
    // The first two points lie in the flat half of the cell, the third in the raised half, and the
    // last on the diagonal in the middle, where the two splits give 0 and 0.5.
    for (Vec2 p : {Vec2(0.4f, 1.4f), Vec2(1.4f, 0.4f), Vec2(1.6f, 1.8f), Vec2(1.0f, 1.0f)}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const float h = g->sample(p.x, p.y);
        auto down = w.raycast({10 + p.x, 5, 10 + p.y}, {0, -1, 0}, 10.0f);
        ASSERT_TRUE(down);
        EXPECT_NEAR(down->point.y, h, 1e-4f);
        // A small ball dropped there comes to rest on the same surface.
        BodyDesc ball;
        ball.shape = ShapeDesc::sphere(0.02f);
        ball.type = BodyType::Dynamic;
        // The ball's underside starts 1 cm above the sampled height, so a few steps are enough to
        // bring it into contact.
        ball.position = {10 + p.x, h + 0.03f, 10 + p.y};
        ball.friction = 1.0f;
        BodyId b = w.createBody(ball);
        for (int i = 0; i < 5; ++i) {
            w.step(kDt);
        }
        float slopeSlack = 0.02f; // a ball on a slope touches it off centre
        EXPECT_NEAR(w.position(b).y - 0.02f, h, slopeSlack);
        w.destroyBody(b);
    }
    // The cell is split from (+x, 0) to (0, +z). In cell fractions this point is (0.2, 0.7); the
    // sum is below 1, so it lies on the triangle whose corners are all zero. The next is (0.8,
    // 0.9), and its height is 0.8 + 0.9 - 1 = 0.7, where the other split would give 0.8.
    EXPECT_FLOAT_EQ(g->sample(0.4f, 1.4f), 0.0f);
    EXPECT_NEAR(g->sample(1.6f, 1.8f), 0.7f, 1e-6f);
}

} // namespace
