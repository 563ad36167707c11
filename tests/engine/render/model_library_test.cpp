// Models are read from the library's own content folder, once, and a bad reference is refused
// with its reason.
#include "engine/core/log.h"
#include "engine/render/mesh_library.h"
#include "engine/render/model_library.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Checks how models are looked up by reference, and how rigs and named meshes are made from them.
// The first test compares shared pointers to prove that a model is read once, then asks twice for
// each bad reference to see that the reason is kept but logged once. The second sets a library
// without models against the real one, with both feeding the same mesh library.
TEST(ModelLibrary, ReadsEachReferenceOnceAndGivesTheReasonForAMissingOne) {
    ModelLibrary models(PROWL_CONTENT_DIR);
    const auto adult = models.get("snow_leopard");
    ASSERT_NE(adult, nullptr);
    EXPECT_EQ(models.get("snow_leopard"), adult);
    const auto cub = models.get("snow_leopard:cub");
    ASSERT_NE(cub, nullptr);
    EXPECT_NE(cub, adult);

    struct Case {
        std::string reference;
        std::string reason;
    };
    const std::vector<Case> missing = {
        {"unicorn", "cannot open the model file"},
        {"snow_leopard:kitten", "no variant 'kitten'"},
        {"../content/models/snow_leopard", "is not a valid model name"},
        {"", "is not a valid model name"},
    };
    for (const Case& c : missing) {
        // A fresh capture for each case keeps the count below to this reference's two lookups.
        LogCapture logs;
        EXPECT_EQ(models.get(c.reference), nullptr) << c.reference;
        EXPECT_EQ(models.get(c.reference), nullptr) << c.reference;
        EXPECT_NE(models.error(c.reference).find(c.reason), std::string::npos)
            << c.reference << ": " << models.error(c.reference);
        EXPECT_EQ(logs.count(c.reason), 1u) << c.reference;
    }
}

TEST(ModelLibrary, AFolderWithoutTheModelMakesNoMeshOrRig) {
    ModelLibrary elsewhere("/nonexistent");
    MeshLibrary meshes;
    meshes.setModels(&elsewhere);
    LogCapture logs;
    EXPECT_EQ(elsewhere.rig("soldier", &meshes), nullptr);
    EXPECT_EQ(elsewhere.rig("soldier", &meshes), nullptr);
    // Two failed requests leave one line, so a rig asked for repeatedly cannot flood the log.
    EXPECT_EQ(logs.count("ModelRig: no model 'soldier'"), 1u);
    EXPECT_EQ(meshes.data("model:soldier"), nullptr);
    EXPECT_FALSE(generateNamedMesh("model:soldier").has_value());

    // The mesh library still points at the empty folder, so the level meshes checked below must
    // come from the rig call itself.
    ModelLibrary game(PROWL_CONTENT_DIR);
    const auto rig = game.rig("soldier", &meshes);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(game.rig("soldier", &meshes), rig);
    ASSERT_FALSE(rig->parts.empty());
    ASSERT_FALSE(rig->levels.empty());
    for (const RigLayout::Level& level : rig->levels) {
        EXPECT_TRUE(meshes.contains(level.mesh)) << level.mesh;
        // Made from the parts at hand, it matches the mesh the name builds.
        const std::optional<MeshData> named = generateNamedMesh(level.mesh, &game);
        // Stops here on failure, since the next lines dereference the optional.
        ASSERT_TRUE(named.has_value()) << level.mesh;
        EXPECT_EQ(meshes.data(level.mesh)->bones, named->bones) << level.mesh;
        EXPECT_EQ(meshes.data(level.mesh)->triangleCount(), named->triangleCount()) << level.mesh;
    }
}

} // namespace
} // namespace engine
