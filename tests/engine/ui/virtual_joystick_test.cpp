#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/input/input_frame.h"
#include "engine/physics/character_mover.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "virtual_controls_fixture.h"

#include <cmath>

using namespace engine;
using prowl_test::ControlsScene;
using prowl_test::StickJournal;

namespace {

constexpr Vec2 kCentre{300.0f, 780.0f}; // the default test stick on a 1920 x 1080 screen

struct Joystick : ControlsScene {};

TEST_F(Joystick, HeldKeyEasesTheMovementStickToFullAndReleaseIsHeardOnce) {
    stick("Move_Turn_Joystick1");
    VirtualJoystick& other = stick("Camera", {900, 300}, false);
    StickJournal journal(controls);

    input.pressKey("W");
    frames(30); // half a second: the key axis eases up at 3 units a second
    auto seen = journal.take();
    // Every frame once the eased value is past the dead zone (0.1, two or three frames in).
    ASSERT_GE(seen.size(), 27u);
    ASSERT_LE(seen.size(), 29u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].moved);
        EXPECT_EQ(seen[i].name, "Move_Turn_Joystick1");
        EXPECT_GE(seen[i].y, seen[i - 1].y);
        EXPECT_EQ(seen[i].x, 0.0f);
    }
    EXPECT_LT(seen.front().y, 0.2f);
    EXPECT_FLOAT_EQ(seen.back().y, 1.0f);
    EXPECT_FLOAT_EQ(controls.axis("Vertical"), 1.0f);
    EXPECT_EQ(other.axes(), Vec2(0.0f)) << "only the movement stick follows the keys";

    input.releaseKey("W");
    frames(60);
    seen = journal.take();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_FALSE(seen.back().moved);
    EXPECT_EQ(seen.back().name, "Move_Turn_Joystick1");
    EXPECT_EQ(seen.back().y, 0.0f);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].moved) << "one release, at the end";
    }
    EXPECT_EQ(controls.axis("Vertical"), 0.0f);
}

TEST_F(Joystick, PadStickAndArrowsDriveItToo) {
    VirtualJoystick& s = stick("Move");
    input.setGamepadAxis(GamepadAxis::LeftX, -1.0f);
    frame();
    EXPECT_FLOAT_EQ(s.axisX(), -1.0f);
    input.setGamepadAxis(GamepadAxis::LeftX, 0.0f);
    input.pressKey("Right");
    frames(30);
    EXPECT_FLOAT_EQ(s.axisX(), 1.0f);
}

TEST_F(Joystick, DeadZoneZeroesSmallTravelAndRescalesTheRest) {
    VirtualJoystick& s = stick("Move");
    s.deadZone = 0.2f;
    StickJournal journal(controls);
    input.touchDown(1, kCentre);
    frame();
    struct Case {
        float knobX;
        float expected;
    };
    for (Case c : {Case{0.1f, 0.0f}, Case{0.2f, 0.0f}, Case{0.6f, 0.5f}, Case{-0.6f, -0.5f},
                   Case{1.0f, 1.0f}, Case{3.0f, 1.0f}}) {
        input.touchMove(1, kCentre + Vec2(c.knobX * 100.0f, 0.0f));
        frame();
        EXPECT_NEAR(s.axisX(), c.expected, 1e-5f) << "knob at " << c.knobX;
        EXPECT_EQ(s.axisY(), 0.0f);
    }
    // Inside the dead zone nothing is reported at all.
    journal.take();
    input.touchMove(1, kCentre + Vec2(10.0f, -15.0f));
    frame();
    auto seen = journal.take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].moved) << "back to centre counts as a release";
    frame();
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(Joystick, DragStartsOnlyInsideTheAreaAndKeepsTheFingerWhenItLeaves) {
    VirtualJoystick& s = stick("Move");
    StickJournal journal(controls);

    // Outside the base: not the stick's, and a gameplay touch instead.
    input.touchDown(1, kCentre + Vec2(130.0f, 0.0f));
    frame();
    EXPECT_EQ(s.pointerId(), -1);
    ASSERT_NE(input.pointer(0), nullptr);
    EXPECT_FALSE(input.pointer(0)->claimed);
    input.touchMove(1, kCentre);
    frame();
    EXPECT_EQ(s.axes(), Vec2(0.0f));
    input.touchUp(1, kCentre);
    frame();

    // Inside: taken, and dragging far past the edge pins the knob at full deflection.
    input.touchDown(2, kCentre + Vec2(0.0f, 40.0f));
    frame();
    EXPECT_EQ(s.pointerId(), 0);
    EXPECT_NEAR(s.axisY(), -(0.4f - 0.1f) / 0.9f, 1e-5f) << "+Y is up on screen";
    input.touchMove(2, kCentre + Vec2(600.0f, -600.0f));
    frame();
    EXPECT_NEAR(glm::length(s.knob()), 1.0f, 1e-5f);
    EXPECT_GT(s.axisX(), 0.6f);
    EXPECT_GT(s.axisY(), 0.6f);
    journal.take();
    input.touchUp(2, kCentre + Vec2(600.0f, -600.0f));
    frame();
    auto seen = journal.take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].moved);
    EXPECT_EQ(s.knob(), Vec2(0.0f));

    // A rectangular area takes presses beyond the disc.
    s.area = {600.0f, 400.0f};
    input.touchDown(3, kCentre + Vec2(250.0f, 150.0f));
    frame();
    EXPECT_EQ(s.pointerId(), 0);
}

TEST_F(Joystick, TwoFingersDriveTheStickAndAButtonTogether) {
    VirtualJoystick& s = stick("Move");
    button("Jump");
    input.touchDown(10, kCentre);
    input.touchMove(10, kCentre + Vec2(-100.0f, 0.0f));
    input.touchDown(11, {1720.0f, 880.0f});
    frame();
    EXPECT_FLOAT_EQ(s.axisX(), -1.0f);
    EXPECT_TRUE(controls.buttonDown("Jump"));
    input.touchUp(11, {1720.0f, 880.0f});
    frame();
    EXPECT_TRUE(controls.buttonUp("Jump"));
    EXPECT_FLOAT_EQ(s.axisX(), -1.0f) << "the other finger still holds the stick";
    EXPECT_EQ(touches.fingers().size(), 0u);
}

TEST_F(Joystick, AxesTurnAndMoveTheTargetAtTheirSpeedsInScaledTime) {
    VirtualJoystick& s = stick("Move");
    GameObject& cat = world.createObject("cat");
    s.target = cat.handle();
    s.deadZone = 0.0f;
    s.xAxis.action = StickAction::Turn;
    s.yAxis.action = StickAction::MoveForward;
    s.setSpeeds(60.0f, 6.0f);

    input.touchDown(1, kCentre);
    input.touchMove(1, kCentre + Vec2(0.0f, -100.0f)); // full forward
    frames(60);
    EXPECT_NEAR(cat.transform().position().z, 6.0f, 1e-3f);
    EXPECT_NEAR(cat.transform().position().x, 0.0f, 1e-4f);

    input.touchMove(1, kCentre + Vec2(100.0f, 0.0f)); // full right: turn only
    frames(30);
    const Vec3 fwd = cat.transform().forward();
    EXPECT_NEAR(std::atan2(fwd.x, fwd.z) * 180.0f / 3.14159265f, 30.0f, 0.1f);

    world.time().timeScale = 0.0f;
    const Quat paused = cat.transform().rotation();
    frames(10);
    EXPECT_EQ(cat.transform().rotation(), paused);
    world.time().timeScale = 1.0f;

    s.setSpeeds(0.0f, 0.0f); // what the game does while eating
    frames(10);
    EXPECT_NEAR(std::atan2(cat.transform().forward().x, cat.transform().forward().z) * 180.0f /
                    3.14159265f,
                30.0f, 0.1f);
}

TEST_F(Joystick, MovesThroughTheTargetsCharacterMover) {
    VirtualJoystick& s = stick("Move");
    GameObject& cat = world.createObject("cat");
    cat.addComponent<CharacterMover>();
    s.target = cat.handle();
    s.yAxis.action = StickAction::MoveForward;
    s.yAxis.speed = 3.0f;
    input.pressKey("W");
    frames(120);
    EXPECT_GT(cat.transform().position().z, 4.0f);
    EXPECT_GT(glm::length(cat.getComponent<CharacterMover>()->velocity()), 0.0f);
}

TEST_F(Joystick, HidingAStickOffCentreReleasesItAndItIgnoresKeysWhileHidden) {
    VirtualJoystick& s = stick("Move_Turn_Joystick1");
    StickJournal journal(controls);
    input.pressKey("W");
    frames(5);
    journal.take();
    s.gameObject().setActive(false);
    frame();
    auto seen = journal.take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].moved);
    EXPECT_EQ(seen[0].name, "Move_Turn_Joystick1");
    frames(5);
    EXPECT_TRUE(journal.take().empty());
    EXPECT_EQ(controls.joystick("Move_Turn_Joystick1"), nullptr);
    s.gameObject().setActive(true);
    frame();
    EXPECT_EQ(controls.joystick("Move_Turn_Joystick1"), &s);
    EXPECT_FALSE(journal.take().empty());
}

TEST_F(Joystick, AStickUnderASwitchedOffLayerIsNotLive) {
    GameObject& layer = world.createObject("canvas");
    Canvas& canvas = layer.addComponent<Canvas>();
    VirtualJoystick& s = stick("Move");
    s.gameObject().transform().setParent(&layer.transform());
    s.gameObject().setActive(false); // re-enable so it finds its layer
    s.gameObject().setActive(true);
    input.pressKey("W");
    frames(3);
    EXPECT_GT(s.axisY(), 0.0f);
    canvas.setEnabled(false);
    frame();
    EXPECT_EQ(s.axes(), Vec2(0.0f));
    EXPECT_EQ(controls.axis("Vertical"), 0.0f);
}

TEST_F(Joystick, AUiButtonInsideTheStickAreaKeepsItsPress) {
    UiSystem ui;
    ui.attach(world);
    ui.setScreenSize({1920.0f, 1080.0f});
    VirtualJoystick& s = stick("Move");
    s.area = {2000.0f, 2000.0f};
    GameObject& layer = world.createObject("hud");
    layer.addComponent<Canvas>();
    // A picture under everything, without a Selectable: it does not shield the stick.
    GameObject& art = world.createObject("art", &layer.transform());
    art.addComponent<RectTransform>().size = {4000.0f, 4000.0f};
    art.addComponent<Image>();
    GameObject& pause = world.createObject("pause", &layer.transform());
    auto& rect = pause.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 1.0f}; // top-left corner
    rect.size = {200.0f, 200.0f};
    pause.addComponent<Image>();
    int clicks = 0;
    pause.addComponent<Button>().listeners.push_back([&] { ++clicks; });

    input.touchDown(1, {100.0f, 100.0f}); // inside both the stick's area and the button
    frame();
    EXPECT_EQ(s.pointerId(), -1);
    input.touchUp(1, {100.0f, 100.0f});
    frame();
    EXPECT_EQ(clicks, 1);
    input.touchDown(2, {300.0f, 700.0f});
    frame();
    EXPECT_EQ(s.pointerId(), 0);
    ui.detach(world);
}

TEST(JoystickService, ControlsShownBeforeTheServiceArrivesAreTakenWhenItAttaches) {
    World world;
    Input input;
    input.setScreenSize(1920, 1080);
    world.services().provide<Input>(&input);
    auto& s = world.createObject("Move").addComponent<VirtualJoystick>();
    s.movementStick = true;
    VirtualControls controls;
    controls.attach(world);
    EXPECT_EQ(controls.joystick("Move"), &s);
    InputFrame inputFrame{input};
    world.addSystem(&inputFrame);
    input.pressKey("Up");
    for (int i = 0; i < 20; ++i) {
        world.step(prowl_test::kFrame);
    }
    EXPECT_GT(s.axisY(), 0.5f);
    world.removeSystem(&inputFrame);
}

TEST_F(Joystick, ListenersMayLeaveWhileBeingCalled) {
    stick("Move");
    int first = 0, second = 0;
    Connection a, b;
    a = controls.onJoystickMoved([&](const JoystickMotion&) {
        ++first;
        a.disconnect();
        b.disconnect();
    });
    b = controls.onJoystickMoved([&](const JoystickMotion&) { ++second; });
    input.pressKey("W");
    frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    int third = 0;
    {
        Connection c = controls.onJoystickMoved([&](const JoystickMotion&) { ++third; });
        frame();
    }
    frame();
    EXPECT_EQ(third, 1) << "a dropped connection unsubscribes";
}

} // namespace
