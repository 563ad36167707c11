// The level's valley: its shape, and the ground a scene gets when it asks for "valley".
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "game/content/valley.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

TEST(GameValley, HasFloorRiverLakeAndRim) {
    struct Place {
        std::string name;
        float x, z;
        float minHeight, maxHeight;
        bool water;
    };
    // The river rows take x from valleyRiverX at their own z, so they follow the river if its
    // course changes. The bank is 30 units to the side at the same z.
    const std::vector<Place> places{
        {"meadow centre", 40.0f, -20.0f, -6.0f, 6.0f, false},
        {"meadow east", 150.0f, 0.0f, -6.0f, 6.0f, false},
        {"lake centre", Valley::kLakeCentreX, Valley::kLakeCentreZ, -5.0f, -3.0f, true},
        {"river", valleyRiverX(-60.0f), -60.0f, -3.0f, -2.0f, true},
        {"river bank", valleyRiverX(-60.0f) + 30.0f, -60.0f, -6.0f, 6.0f, false},
        {"north rim", 0.0f, -295.0f, 25.0f, 200.0f, false},
        {"east rim", 295.0f, 40.0f, 25.0f, 200.0f, false},
        {"corner", 290.0f, 290.0f, 25.0f, 200.0f, false},
    };
    for (const auto& p : places) {
        const float h = valleyHeight(p.x, p.z);
        EXPECT_GE(h, p.minHeight) << p.name;
        EXPECT_LE(h, p.maxHeight) << p.name;
        // Water is checked apart from height because the ranges overlap: dry meadow may lie as low
        // as -6 while the river lies between -3 and -2.
        EXPECT_EQ(valleyIsWater(p.x, p.z), p.water) << p.name;
    }
}

TEST(GameValley, SceneTerrainHasTheLakeAndPeaks) {
    Runtime rt;
    GameObject& o = rt.world().createObject("Valley");
    // The object is inactive while the generator's name is set, so the terrain starts up with the
    // name already in place. No frame runs before the checks, so the ground must be ready once the
    // object is active.
    o.setActive(false);
    Terrain& valley = o.addComponent<Terrain>();
    valley.generator_ = "valley";
    o.setActive(true);
    // The extent is the full width on both axes, twice the half extent.
    EXPECT_EQ(valley.field().extent(), Vec2(2.0f * Valley::kHalfExtent));
    EXPECT_TRUE(valley.isWater(Valley::kLakeCentreX, Valley::kLakeCentreZ));
    EXPECT_FALSE(valley.isWater(120.0f, -60.0f));
    EXPECT_GT(valley.heightAt(290.0f, 0.0f), valley.snowLine_);
    EXPECT_FLOAT_EQ(valley.heightAt(40.0f, -20.0f), valleyHeight(40.0f, -20.0f));
    EXPECT_NE(rt.world().findByPath("Valley/Water"), nullptr);
}
