/*
 * Checks that generated terrain has one shape for drawing, physics and height queries, and that
 * scattered props keep their placement rules on it. addConfigured creates each component with its
 * fields already set, and its result can be read as soon as it returns. meshHeight measures the
 * drawn triangles independently of Terrain, so the two can be compared. The pond generator is
 * registered before any test runs and gives ground whose heights and shoreline can be worked out
 * by hand. The scatter tests need a Terrain in the world before the forest is added.
 */
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/instanced_props.h"
#include "engine/render/render_system.h"
#include "engine/runtime/prop_scatter.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "engine/runtime/terrain_generators.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace engine;

// Fields are set while the object is hidden, so awake sees them as a scene file would give them.
template <class T, class Setup> T& addConfigured(World& world, const char* name, Setup setup) {
    GameObject& o = world.createObject(name);
    o.setActive(false);
    T& c = o.addComponent<T>();
    setup(c);
    // Activation does the component's set-up, so it must come after setup has filled the fields
    // in.
    o.setActive(true);
    return c;
}

// Height of the drawn triangles under (x, z), or nullopt when none covers it.
std::optional<float> meshHeight(MeshLibrary& meshes, const std::vector<std::string>& names, float x,
                                float z) {
    // Takes x and z in the meshes' own coordinates, so callers subtract the object's position
    // first. The first triangle that covers the point decides.
    for (const std::string& name : names) {
        const auto mesh = meshes.data(name);
        if (!mesh) {
            continue;
        }
        for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            const Vec3 a = mesh->positions[mesh->indices[t]];
            const Vec3 b = mesh->positions[mesh->indices[t + 1]];
            const Vec3 c = mesh->positions[mesh->indices[t + 2]];
            // Twice the signed area of the triangle seen from above. It is near zero for a
            // vertical or collapsed triangle, which covers no ground and would spoil the divisions
            // below.
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::abs(d) < 1e-9f) {
                continue;
            }
            // u, v and w are the weights of a, b and c at the point. With a at (0, 0), b at (4, 0)
            // and c at (0, 4), d is 16 and the point (1, 1) gets 0.5, 0.25 and 0.25.
            const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            const float w = 1.0f - u - v;
            // The small margin keeps a point on the edge between two triangles from being missed
            // by both through rounding.
            if (u >= -1e-5f && v >= -1e-5f && w >= -1e-5f) {
                return u * a.y + v * b.y + w * c.y;
            }
        }
    }
    return std::nullopt;
}

// A round pond in a bowl, water at 0 over the middle 40 m: the tests' own ground with water.
[[maybe_unused]] const bool pondRegistered =
    terrainGenerators().add("pond", [](const TerrainRequest& r) {
        // One more sample than cells: 120 m in cells of 4 m gives 30 cells and 31 samples. The
        // size is rounded up to whole cells, and half is taken from the rounded size so that the
        // bowl stays centred on the origin.
        const int samples = static_cast<int>(std::ceil(r.size / r.cellSize)) + 1;
        const float half = 0.5f * r.cellSize * static_cast<float>(samples - 1);
        // The ground is 2 m deep in the middle and crosses the water level of 0 where 0.005 * r *
        // r is 2, at r = 20.
        return TerrainShape{HeightField::fromFunction(
                                samples, samples, r.cellSize, {-half, 0.0f, -half},
                                [](float x, float z) { return 0.005f * (x * x + z * z) - 2.0f; }),
                            0.0f};
    });

struct GroundCase {
    const char* generator;
    float cellSize;
    Vec3 position;
};

TEST(Terrain, WhatIsDrawnIsWhatIsStoodOn) {
    for (const GroundCase& k :
         {GroundCase{"pond", 4.0f, {0, 0, 0}}, GroundCase{"hills", 2.5f, {30, -2, 10}}}) {
        SCOPED_TRACE(k.generator);
        Runtime rt;
        Terrain& terrain = addConfigured<Terrain>(rt.world(), "Ground", [&](Terrain& t) {
            t.generator_ = k.generator;
            t.cellSize_ = k.cellSize;
            t.size_ = 120.0f;
            t.height_ = 9.0f;
            t.chunkCells_ = 16;
            t.transform().setPosition(k.position);
        });
        // More than one chunk, so that the points below can also fall near the seams between
        // chunks.
        ASSERT_GT(terrain.chunkMeshes().size(), 1u);
        const HeightField& f = terrain.field();
        // The field's corner in world coordinates, since its origin is relative to the object.
        const Vec3 o = k.position + f.origin;
        Random rng(5);
        for (int i = 0; i < 60; ++i) {
            // Stays 1 m inside the edges, where each point has ground under it. The fixed seed
            // gives the same points on each run.
            const float x = rng.range(o.x + 1.0f, o.x + f.extent().x - 1.0f);
            const float z = rng.range(o.z + 1.0f, o.z + f.extent().y - 1.0f);
            const float h = terrain.heightAt(x, z);
            const auto drawn = meshHeight(rt.render().meshes(), terrain.chunkMeshes(),
                                          x - k.position.x, z - k.position.z);
            ASSERT_TRUE(drawn.has_value()) << x << ", " << z;
            // The mesh height is local to the object, so its y is added back before comparing.
            EXPECT_NEAR(*drawn + k.position.y, h, 1e-3f) << x << ", " << z;
            // No frame has run yet, so the collider must be in the physics world as soon as the
            // terrain is active.
            const auto hit = rt.physics().physics().raycast({x, 400.0f, z}, {0, -1, 0}, 1000.0f);
            ASSERT_TRUE(hit.has_value()) << x << ", " << z;
            EXPECT_NEAR(hit->point.y, h, 2e-3f) << x << ", " << z;
        }
    }
}

TEST(Terrain, WaterCoversLowGroundAndUnknownGeneratorFallsBackFlat) {
    Runtime rt;
    Terrain& pond = addConfigured<Terrain>(rt.world(), "Pond", [](Terrain& t) {
        t.generator_ = "pond";
        t.size_ = 120.0f;
    });
    // The bowl's formula gives -2 here, about -0.4 at (15, -10) and 2.5 at (30, 0), against water
    // at 0.
    EXPECT_TRUE(pond.isWater(0.0f, 0.0f));
    EXPECT_TRUE(pond.isWater(15.0f, -10.0f));
    EXPECT_FALSE(pond.isWater(30.0f, 0.0f));
    // The formula gives 8 - 2 = 6. The tolerance leaves room for the straight lines between
    // samples.
    EXPECT_NEAR(pond.heightAt(40.0f, 0.0f), 6.0f, 0.5f);
    EXPECT_NE(rt.world().findByPath("Pond/Water"), nullptr);

    // Flat ground is the default, and without water.
    Terrain& plain = addConfigured<Terrain>(rt.world(), "Plain", [](Terrain&) {});
    EXPECT_FLOAT_EQ(plain.heightAt(3.0f, 4.0f), 0.0f);
    EXPECT_FALSE(plain.isWater(3.0f, 4.0f));

    LogCapture logs;
    Terrain& odd =
        addConfigured<Terrain>(rt.world(), "Odd", [](Terrain& t) { t.generator_ = "volcano"; });
    // The message lists the registered generators, the pond from above among them, so registering
    // another one in this program changes the expected text.
    EXPECT_TRUE(logs.contains("no generator named 'volcano' (flat, hills, pond); using flat"));
    EXPECT_FLOAT_EQ(odd.heightAt(3.0f, 4.0f), 0.0f);
}

// Calls with different seeds differ in nothing else, so a difference between two forests comes
// from the seed. The world must already have its ground.
PropScatter& forest(World& world, int seed) {
    return addConfigured<PropScatter>(world, "Forest", [seed](PropScatter& s) {
        s.meshes_ = {"cone", "cylinder", "capsule"};
        s.count_ = 800;
        s.seed_ = seed;
        s.spacing_ = 3.0f;
        s.scale_ = {0.8f, 1.3f};
        s.maxHeight_ = 30.0f;
        s.exclude_ = {{{0.0f, 0.0f}, 40.0f}};
        s.collider_ = ScatterCollider::Trunk;
        s.colliderRadius_ = 0.4f;
    });
}

TEST(PropScatter, SameSeedSamePlacesAndTheRulesHold) {
    Runtime a, b, c;
    for (Runtime* rt : {&a, &b, &c}) {
        addConfigured<Terrain>(rt->world(), "Ground", [](Terrain&) {});
    }
    // References into the scatter components, valid while the three runtimes live.
    const auto& first = forest(a.world(), 11).instances();
    const auto& again = forest(b.world(), 11).instances();
    const auto& other = forest(c.world(), 12).instances();
    ASSERT_GT(first.size(), 200u);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, again[i].position);
        EXPECT_EQ(first[i].variant, again[i].variant);
        EXPECT_EQ(first[i].yaw, again[i].yaw);
        EXPECT_EQ(first[i].scale, again[i].scale);
    }
    EXPECT_NE(first.front().position, other.front().position);

    Terrain& ground = *Terrain::main(a.world());
    std::size_t drawn = 0;
    // The copies are spread over several InstancedProps, so their counts are added up before
    // comparing.
    for (InstancedProps* p : a.world().findObjectsOfType<InstancedProps>()) {
        drawn += p->count();
    }
    EXPECT_EQ(drawn, first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        const ScatterInstance& s = first[i];
        ASSERT_GE(glm::length(Vec2{s.position.x, s.position.z}), 40.0f);
        ASSERT_FALSE(ground.isWater(s.position.x, s.position.z));
        ASSERT_LE(ground.heightAt(s.position.x, s.position.z), 30.0f);
        // Copies are sunk by a tenth of their scale: at scale 1.3 the base sits 0.13 m below the
        // ground.
        ASSERT_NEAR(s.position.y, ground.heightAt(s.position.x, s.position.z) - 0.1f * s.scale,
                    1e-4f);
        // Starting at i + 1 checks each pair once. Distances are taken in the ground plane, so a
        // difference in height does not count towards the spacing.
        for (std::size_t j = i + 1; j < first.size(); ++j) {
            const ScatterInstance& t = first[j];
            ASSERT_GE(
                glm::distance(Vec2{s.position.x, s.position.z}, Vec2{t.position.x, t.position.z}),
                3.0f);
        }
    }

    // A trunk stops a sideways ray at its bark.
    a.frame(1.0f / 60.0f);
    const ScatterInstance& tree = first.front();
    // Starts 1.4 m to the side, outside the trunk, whose radius is at most 0.4 * 1.3 = 0.52.
    // Neighbours stand at least 3 m from this tree and so at least 1.6 m from the start, which
    // keeps it out of their trunks too. At scale 1 the ray meets the bark after 1 m.
    const Vec3 from = tree.position + Vec3{-1.4f, 1.0f, 0.0f};
    const auto hit = a.physics().physics().raycast(from, {1, 0, 0}, 3.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, tree.position.x - 0.4f * tree.scale, 0.05f);
}

} // namespace
