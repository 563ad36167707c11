/*
 * Checks that a forest's placement is taken from the cache when the same level loads again, and
 * worked out anew when one of its inputs changes. placeLevel builds ground and forest in a world
 * and copies out what was placed. The test runs it repeatedly in one Runtime, unloading the scene
 * in between, and compares the results with those of a new Runtime. The address of the copies
 * tells a reused placement from one that was computed again with equal results.
 */
#include "engine/core/content_cache.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/shaped_colliders.h"
#include "engine/runtime/prop_scatter.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// One input of the placement changed from the base level below.
struct Change {
    const char* what;
    // These defaults apply when a case leaves the member out. A case that passes {} to reach a
    // later member gets an empty function instead, which the test has to replace.
    std::function<void(PropScatter&)> scatter = [](PropScatter&) {};
    std::function<void(Terrain&)> ground = [](Terrain&) {};
    Vec3 scatterAt{0.0f};
};

// What a scatter made: its copies and its colliders' parts, in order.
struct Placed {
    // Compared, not read through: equal addresses mean the same array was handed out again, which
    // equal positions alone would not show.
    const ScatterInstance* storage = nullptr;
    std::vector<Vec3> positions;
    std::vector<Vec3> partCentres;
    std::vector<float> partRadii;
};

// The level: a valley and a forest with trunks, set up as a scene file would give them.
Placed placeLevel(World& world, const Change& change) {
    GameObject& g = world.createObject("Ground");
    // Kept inactive until the fields are set, so that activation works from the final values.
    g.setActive(false);
    Terrain& terrain = g.addComponent<Terrain>();
    terrain.generator_ = "valley";
    terrain.size_ = 160.0f;
    terrain.cellSize_ = 4.0f;
    // Runs after the base values, so the change wins over them.
    change.ground(terrain);
    g.setActive(true);

    GameObject& f = world.createObject("Forest");
    f.setActive(false);
    f.transform().setPosition(change.scatterAt);
    PropScatter& s = f.addComponent<PropScatter>();
    s.meshes_ = {"cone", "cylinder"};
    s.count_ = 600;
    s.seed_ = 5;
    s.spacing_ = 3.0f;
    s.exclude_ = {{{0.0f, 0.0f}, 20.0f}};
    s.collider_ = ScatterCollider::Trunk;
    change.scatter(s);
    // The forest is activated after the ground, so the terrain is there to be placed on. The
    // copies and colliders read below exist from here on.
    f.setActive(true);

    Placed out;
    out.storage = s.instances().data();
    for (const ScatterInstance& i : s.instances()) {
        out.positions.push_back(i.position);
    }
    for (Transform* child : f.transform().children()) {
        if (auto* body = child->gameObject().getComponent<CompoundCollider>()) {
            for (const ColliderPart& p : body->parts()) {
                // Adding the child's position to the part's centre makes a moved child show up
                // even when its parts are unchanged.
                out.partCentres.push_back(p.center + child->position());
                out.partRadii.push_back(p.radius);
            }
        }
    }
    return out;
}

TEST(ScatterLayoutCache, AReloadTakesThePlacementAndEveryChangedInputPlacesAgain) {
    Runtime level; // one cache across the reloads, as a quest change keeps it
    const Placed base = placeLevel(level.world(), {"base"});
    // Without copies and collider parts, the comparisons below would hold for empty lists too.
    ASSERT_GT(base.positions.size(), 100u);
    ASSERT_FALSE(base.partCentres.empty());

    // Removes the first ground and forest, so the second load does not stand beside them.
    level.world().unloadScene();
    ContentCache& cache = *level.world().services().get<ContentCache>();
    // Read before the reload, so only hits made by the reload can raise it.
    const auto hits = cache.hits();
    const Placed again = placeLevel(level.world(), {"base"});
    EXPECT_EQ(again.storage, base.storage) << "the reload placed the copies again";
    EXPECT_GT(cache.hits(), hits);
    EXPECT_EQ(again.partCentres, base.partCentres);

    // Each entry differs from the base level in one input, such as seed 6 for seed 5. Inputs that
    // concern the colliders count too: a new trunk radius must also give new storage.
    const Change changes[] = {
        {"seed", [](PropScatter& s) { s.seed_ = 6; }},
        {"count", [](PropScatter& s) { s.count_ = 500; }},
        {"spacing", [](PropScatter& s) { s.spacing_ = 5.0f; }},
        {"exclusion", [](PropScatter& s) { s.exclude_[0].radius = 35.0f; }},
        {"slope", [](PropScatter& s) { s.maxSlope_ = 10.0f; }},
        {"height range", [](PropScatter& s) { s.maxHeight_ = 5.0f; }},
        {"sink", [](PropScatter& s) { s.sink_ = 0.5f; }},
        {"scale",
         [](PropScatter& s) {
             s.scale_ = {1.5f, 2.0f};
         }},
        {"clustering", [](PropScatter& s) { s.clustering_ = 0.7f; }},
        {"area",
         [](PropScatter& s) {
             s.area_ = {-60.0f, -60.0f, 20.0f, 20.0f};
         }},
        {"trunk radius", [](PropScatter& s) { s.colliderRadius_ = 0.6f; }},
        {"collider cells", [](PropScatter& s) { s.cellSize_ = 16.0f; }},
        {"terrain seed", {}, [](Terrain& t) { t.seed_ = 8; }},
        {"terrain height", {}, [](Terrain& t) { t.height_ = 70.0f; }},
        {"scatter placed elsewhere", {}, {}, {10.0f, 0.0f, 0.0f}},
    };
    for (const Change& change : changes) {
        Change c = change;
        // Calling an empty std::function throws std::bad_function_call, so the {} entries of the
        // table become functions that do nothing.
        if (!c.scatter) {
            c.scatter = [](PropScatter&) {};
        }
        if (!c.ground) {
            c.ground = [](Terrain&) {};
        }
        level.world().unloadScene();
        const Placed cached = placeLevel(level.world(), c);
        // A new Runtime has no earlier placement to reuse, so its result shows what the changed
        // input should give.
        Runtime fresh;
        const Placed reference = placeLevel(fresh.world(), c);
        EXPECT_NE(cached.storage, base.storage) << c.what << ": the old placement was kept";
        EXPECT_EQ(cached.positions, reference.positions) << c.what;
        EXPECT_EQ(cached.partCentres, reference.partCentres) << c.what;
        EXPECT_EQ(cached.partRadii, reference.partRadii) << c.what;
    }
}

} // namespace
