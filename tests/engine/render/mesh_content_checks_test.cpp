// `prowl --check-content` finds meshes that scenes and templates name but nothing can make.
#include "engine/core/content_checks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace engine {
namespace {

// Writes a small content tree to a temporary folder, runs the content checks on it and compares
// the complete list of problems. Good and bad references stand side by side, so a missed mesh, a
// false alarm or a change of order or wording fails the one comparison. The tree has to be written
// before the run and is removed after it.
TEST(MeshContentChecks, NamesEveryMeshThatCannotBeMade) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("prowl-mesh-names-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the checks read it.
    std::ofstream(root / "scenes" / "Yard.json") << R"({"objects": [
        {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "box"}]},
        {"name": "Pile", "components": [{"type": "InstancedProps", "mesh": "teapot"}]},
        {"name": "Wood", "components": [{"type": "PropScatter", "meshes": ["cone", "cone:x"]}]},
        {"name": "Odd", "components": [{"type": "MeshRenderer", "mesh": 4}]}]})";
    std::ofstream(root / "templates" / "Cart.json") << R"({"components": [],
        "children": [{"name": "Wheel", "components": [{"type": "MeshRenderer",
                      "mesh": "model:no_such_animal"}]}]})";
    // Cut off inside the array, this file must add no line to the mesh problems expected below.
    std::ofstream(root / "templates" / "Broken.json") << R"({"components": [)";

    const std::vector<std::string> problems = ContentChecks::instance().run(root);
    const std::string yard = (root / "scenes" / "Yard.json").string();
    const std::string cart = (root / "templates" / "Cart.json").string();
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  yard + ": object 'Pile': component 'InstancedProps': no mesh named 'teapot'",
                  yard + ": object 'Wood': component 'PropScatter': no mesh named 'cone:x'",
                  cart + ": object 'Wheel': component 'MeshRenderer': no mesh named "
                         "'model:no_such_animal'"}));
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace engine
