// The game's scenery meshes and the names scene files reach them by.
#include "engine/core/log.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_library.h"
#include "game/content/props.h"
#include "support/mesh_checks.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace engine;
using namespace game;
using mesh_checks::expectSoundMesh;

// These names are the contract with the scene files, so renaming a generator's entry means
// changing the scenes as well.
TEST(GameProps, SceneryNamesResolveThroughTheMeshLibrary) {
    MeshLibrary library;
    for (const char* name :
         {"pine", "pine:3", "rock:5", "grass:2", "den", "truck", "cage", "post", "tent", "meat"}) {
        const auto mesh = library.data(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_TRUE(mesh->valid() && !mesh->empty()) << name;
    }
    // The name's number reaches the generator: a rock's seed, a pine's variant.
    EXPECT_EQ(generateNamedMesh("rock:5")->positions, makeRock(1.0f, 5).positions);
    // The last argument follows the number in the name plus one: "pine:3" passes 4, and a bare
    // "pine" counts as variant 0 and passes 1.
    EXPECT_EQ(generateNamedMesh("pine:3")->positions, makePineTree(3, 0.0f, 4).positions);
    EXPECT_EQ(generateNamedMesh("pine")->positions, makePineTree(0, 0.0f, 1).positions);
    // The capture starts after the good lookups, so the single message it counts can come only
    // from the bad name. A suffix that is not a number is refused, not read as zero.
    LogCapture capture;
    EXPECT_EQ(library.data("rock:x"), nullptr);
    EXPECT_EQ(capture.count("MeshLibrary: no mesh named"), 1u);
}

TEST(GameProps, EveryPropIsSoundStandsOnTheGroundAndRepeats) {
    struct PropCase {
        std::string name;
        // A function is kept instead of a finished mesh, so the loop can build the prop twice and
        // compare the positions.
        std::function<MeshData()> make;
        float minHeight, maxHeight;
    };
    std::vector<PropCase> cases{
        {"rock", [] { return makeRock(2.0f, 5); }, 0.5f, 2.0f},
        {"den", [] { return makeDen(); }, 2.0f, 3.5f},
        {"truck", [] { return makeTruck(); }, 2.0f, 3.0f},
        {"cage", [] { return makeCage(); }, 1.4f, 1.8f},
        {"marker post", [] { return makeMarkerPost(); }, 1.7f, 2.1f},
        {"tent", [] { return makeTent(); }, 1.4f, 2.0f},
        {"meat", [] { return makeMeat(); }, 0.2f, 0.6f},
    };
    // The lambda captures the variant by value, because it is called after this loop's variable is
    // gone.
    for (int v = 0; v < kPineVariants; ++v) {
        cases.push_back(
            {"pine " + std::to_string(v), [v] { return makePineTree(v); }, 5.0f, 12.0f});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData m = c.make();
        expectSoundMesh(m, c.name);
        const Bounds b = m.bounds();
        // The lowest point may sit at most 0.01 above the origin, so no prop floats, and at most
        // 0.6 below it, so none is buried.
        EXPECT_LE(b.min.y, 0.01f);
        EXPECT_GE(b.min.y, -0.6f);
        EXPECT_GE(b.max.y, c.minHeight);
        EXPECT_LE(b.max.y, c.maxHeight);
        EXPECT_EQ(c.make().positions, m.positions);
    }
    EXPECT_NE(makeRock(1.0f, 1).positions, makeRock(1.0f, 2).positions);
    // The second argument sets the pine's height: 20 must put the top between 19.4 and 20.6.
    EXPECT_NEAR(makePineTree(1, 20.0f).bounds().max.y, 20.0f, 0.6f);
}
