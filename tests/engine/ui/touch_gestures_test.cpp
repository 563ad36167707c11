/*
 * Feeds touches and mouse input into a scene with on-screen controls and checks which of them
 * reach gameplay listeners as start, down and up events. The listeners write one journal line per
 * event: the kind, the finger index and the object under the finger, or "-" for none. Tests queue
 * input, run a frame and then take the journal, so the order of those steps decides which frame an
 * event belongs to.
 */
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "virtual_controls_fixture.h"

using namespace engine;
using prowl_test::ControlsScene;

namespace {

// A camera at z = -10 looking down +Z at a box named "Right" in the middle of the screen.
struct Touches : ControlsScene {
    std::vector<std::string> journal;
    Connection start, down, up;
    const Vec2 middle{960.0f, 540.0f};
    const Vec2 corner{20.0f, 20.0f};

    Touches() {
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>();
        GameObject& box = world.createObject("Right");
        box.addComponent<BoxCollider>().setSize({2, 2, 2});
        start = touches.onTouchStart([this](const TouchEvent& t) { note("start", t); });
        down = touches.onTouchDown([this](const TouchEvent& t) { note("down", t); });
        up = touches.onTouchUp([this](const TouchEvent& t) { note("up", t); });
    }
    void note(const char* what, const TouchEvent& t) {
        journal.push_back(std::string(what) + " " + std::to_string(t.finger) + " " +
                          (t.pickedObject ? t.pickedObject->name() : "-"));
    }
    // Hands back the lines so far and leaves the journal empty, so a check sees just what was
    // reported since the previous take().
    std::vector<std::string> take() { return std::exchange(journal, {}); }
};
using V = std::vector<std::string>;

// The platform ids 77 and 78 are reported as finger indices 0 and 1. The frame in which a finger
// lands gives "start" alone; "down" begins with the next one.
TEST_F(Touches, StartDownUpWithFingerIndexAndTheObjectUnderIt) {
    input.touchDown(77, middle);
    frame();
    EXPECT_EQ(take(), V{"start 0 Right"});
    frames(2);
    EXPECT_EQ(take(), (V{"down 0 Right", "down 0 Right"}));
    EXPECT_EQ(touches.touchCount(), 1);

    input.touchDown(78, corner); // a second finger, over nothing
    // The object is picked again at the finger's current position, so finger 0 now reports "-"
    // although it began on the box.
    input.touchMove(77, corner); // the first slides off the box
    frame();
    EXPECT_EQ(take(), (V{"down 0 -", "start 1 -"}));
    EXPECT_EQ(touches.touchCount(), 2);

    // Lifting back over the box names the box again. Finger 1 keeps its index after finger 0 has
    // gone.
    input.touchUp(77, middle);
    frame();
    EXPECT_EQ(take(), (V{"up 0 Right", "down 1 -"}));
    input.touchUp(78, corner);
    frame();
    EXPECT_EQ(take(), V{"up 1 -"});
    EXPECT_EQ(touches.touchCount(), 0);
    frame();
    EXPECT_EQ(take(), V{});
}

TEST_F(Touches, TheMouseIsFingerZeroAndAQuickTapStartsAndEndsInOneFrame) {
    input.movePointer(middle);
    input.pointerDown();
    input.pointerUp();
    frame();
    EXPECT_EQ(take(), (V{"start 0 Right", "up 0 Right"}));
    input.pointerDown(1); // the right button is not a finger
    frame();
    EXPECT_EQ(take(), V{});
}

TEST_F(Touches, TouchesThatStartOnControlsAreNotGameplayTouches) {
    button("Jump");
    stick("Move");
    input.touchDown(1, {1720.0f, 880.0f}); // on the button
    input.touchDown(2, {300.0f, 780.0f});  // on the stick
    frame();
    // Where a touch began decides who owns it: this one moves onto the box and is released there,
    // yet gameplay hears nothing of it.
    input.touchMove(2, middle); // dragging the stick across the box stays the stick's
    frame();
    input.touchUp(1, {1720.0f, 880.0f});
    input.touchUp(2, middle);
    frame();
    EXPECT_EQ(take(), V{});
    EXPECT_EQ(touches.touchCount(), 0);

    // A hidden control no longer shields the screen under it.
    controls.findButton("Jump")->gameObject().setActive(false);
    input.touchDown(3, {1720.0f, 880.0f});
    frame();
    EXPECT_EQ(take(), V{"start 0 -"});
}

TEST_F(Touches, TouchesThatStartOnUiElementsAreNotGameplayTouches) {
    UiSystem ui;
    ui.attach(world);
    ui.setScreenSize({1920.0f, 1080.0f});
    GameObject& layer = world.createObject("hud");
    layer.addComponent<Canvas>();
    GameObject& panel = world.createObject("panel", &layer.transform());
    auto& rect = panel.addComponent<RectTransform>();
    rect.size = {400.0f, 400.0f}; // centred: covers the middle of the screen
    panel.addComponent<Image>();

    input.touchDown(1, middle);
    input.touchDown(2, corner);
    frame();
    input.touchUp(1, middle);
    input.touchUp(2, corner);
    frame();
    // The finger on the panel still takes index 0 without being reported, so the one in the corner
    // is finger 1.
    EXPECT_EQ(take(), (V{"start 1 -", "up 1 -"})) << "only the finger beside the panel";

    panel.getComponent<Image>()->raycastTarget = false; // see-through to pointers
    input.touchDown(3, middle);
    frame();
    EXPECT_EQ(take(), V{"start 0 Right"});
    // This UiSystem is local to the test while the world belongs to the fixture, so it has to be
    // detached before it goes out of scope.
    ui.detach(world);
}

// Without an active camera the touch is still reported; it just has no object, even in the middle
// where the box stands.
TEST_F(Touches, NoCameraMeansNothingUnderTheFinger) {
    world.find("Main Camera")->setActive(false);
    input.touchDown(1, middle);
    frame();
    EXPECT_EQ(take(), V{"start 0 -"});
}

} // namespace
