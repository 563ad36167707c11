/*
 * Writes a small scene as JSON into a temporary folder, loads it through ContentLibrary, and
 * drives the controls it describes with a key and a touch. SetUp has to write the file before the
 * test stages "Pad" from that root, and TearDown deletes the folder. Values are followed from the
 * text into the control fields, then into the pressed button and the moving object.
 */
#include "engine/content/content_library.h"
#include "engine/core/object.h"
#include "virtual_controls_fixture.h"

#include <filesystem>
#include <fstream>

using namespace engine;
using prowl_test::ControlsScene;

namespace {

// Controls placed by a scene file, the way the level lays out its joystick and buttons.
struct ControlsFromFile : ControlsScene {
    std::filesystem::path root;

    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("prowl-controls-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that stopped before TearDown can leave this folder behind, so it is cleared first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes" / "Pad.json") << R"({"objects": [
          {"name": "SnowLeopard"},
          {"name": "canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Joystick1", "components": [{"type": "VirtualJoystick",
              "name": "Move_Turn_Joystick1", "anchor": "BottomLeft", "offset": [260, 260],
              "radius": 120, "deadZone": 0.15, "movementStick": true, "target": "SnowLeopard",
              "xAxis": {"name": "Horizontal", "speed": 60, "action": "Turn"},
              "yAxis": {"name": "Vertical", "speed": 6, "action": "MoveForward"}}]},
            {"name": "JumpButton", "components": [{"type": "VirtualButton", "name": "Jump",
              "anchor": "BottomRight", "offset": [-180, 200], "radius": 80}]}
          ]}]})";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
};

TEST_F(ControlsFromFile, FieldsComeFromTheSceneAndTheControlsWork) {
    ContentLibrary library(root);
    StagedScene staged = library.stageScene(world, "Pad");
    library.commit(world, staged);

    VirtualJoystick* stick = controls.joystick("Move_Turn_Joystick1");
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->xAxis.action, StickAction::Turn);
    EXPECT_FLOAT_EQ(stick->yAxis.speed, 6.0f);
    EXPECT_FLOAT_EQ(stick->deadZone, 0.15f);
    // Offsets run inward from the anchored corner while screen y grows downward: 1080 - 260 = 820.
    EXPECT_EQ(stick->centre(input.screenSize()), Vec2(260.0f, 820.0f));
    ASSERT_NE(controls.findButton("Jump"), nullptr);

    input.pressKey("W");
    // The same rule puts the button's centre at 1920 - 180 and 1080 - 200 = 880.
    input.touchDown(1, {1920.0f - 180.0f, 880.0f});
    frames(60);
    EXPECT_TRUE(controls.button("Jump"));
    EXPECT_GT(world.find("SnowLeopard")->transform().position().z, 3.0f);
}

} // namespace
