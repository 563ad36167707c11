#include "engine/core/log.h"
#include "engine/core/object.h"
#include "virtual_controls_fixture.h"

using namespace engine;
using prowl_test::ControlsScene;

namespace {

struct Buttons : ControlsScene {
    struct State {
        bool down, held, up;
        bool operator==(const State&) const = default;
    };
    State state(const std::string& name) const {
        return {controls.buttonDown(name), controls.button(name), controls.buttonUp(name)};
    }
};

std::ostream& operator<<(std::ostream& os, const Buttons::State& s) {
    return os << "down " << s.down << " held " << s.held << " up " << s.up;
}

TEST_F(Buttons, DefaultKeysPressTheOnScreenButtonsFrameByFrame) {
    struct Case {
        const char* button;
        const char* key;
    };
    const Case cases[] = {{"Jump", "Space"},
                          {"Sprint", "Left Shift"},
                          {"Fire1", "Left Ctrl"},
                          {"Fire3", "E"},
                          {"Fire3", "Q"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " by " + c.key);
        if (!controls.findButton(c.button)) {
            button(c.button);
        }
        frame();
        EXPECT_EQ(state(c.button), (State{false, false, false}));
        input.pressKey(c.key);
        frame();
        EXPECT_EQ(state(c.button), (State{true, true, false}));
        frame();
        EXPECT_EQ(state(c.button), (State{false, true, false}));
        input.releaseKey(c.key);
        frame();
        EXPECT_EQ(state(c.button), (State{false, false, true}));
        frame();
        EXPECT_EQ(state(c.button), (State{false, false, false}));
    }
}

TEST_F(Buttons, AFingerHoldsItAndATapWithinOneFrameStillGivesBothEdges) {
    button("Jump");
    const Vec2 at{1720.0f, 880.0f};
    input.touchDown(5, at);
    frame();
    EXPECT_EQ(state("Jump"), (State{true, true, false}));
    input.touchMove(5, at + Vec2(400.0f, -400.0f)); // sliding off keeps it held
    frame();
    EXPECT_EQ(state("Jump"), (State{false, true, false}));
    input.touchUp(5, at);
    frame();
    EXPECT_EQ(state("Jump"), (State{false, false, true}));

    input.touchDown(6, at);
    input.touchUp(6, at);
    frame();
    EXPECT_EQ(state("Jump"), (State{true, true, false}));
    frame();
    EXPECT_EQ(state("Jump"), (State{false, false, true}));

    // The mouse is a finger too; a press beside the button does nothing.
    input.movePointer(at + Vec2(0.0f, 70.0f));
    input.pointerDown();
    frame();
    EXPECT_EQ(state("Jump"), (State{false, false, false}));
    input.pointerUp();
    input.movePointer(at);
    input.pointerDown();
    frame();
    EXPECT_EQ(state("Jump"), (State{true, true, false}));
}

TEST_F(Buttons, HiddenButtonsCannotBePressedAndUnknownNamesLogOnce) {
    VirtualButton& jump = button("Jump");
    input.pressKey("Space");
    frame();
    EXPECT_TRUE(controls.button("Jump"));
    jump.gameObject().setActive(false);
    frame();
    LogCapture logs;
    EXPECT_FALSE(controls.button("Jump"));
    EXPECT_FALSE(controls.buttonUp("Jump")) << "going away is not a release";
    EXPECT_FALSE(controls.button("Fly"));
    EXPECT_FALSE(controls.buttonDown("Fly"));
    EXPECT_EQ(controls.axis("Sideways"), 0.0f);
    EXPECT_EQ(logs.count("No on-screen button named 'Fly'"), 1u);
    EXPECT_EQ(logs.count("No on-screen axis named 'Sideways'"), 1u);
    EXPECT_EQ(logs.lines().size(), 2u) << "a hidden known button is not a mistake";
}

TEST_F(Buttons, CornerAnchorsFollowTheScreenSize) {
    VirtualButton& attack = button("Fire1", {-150.0f, 150.0f});
    struct Case {
        int w, h;
        Vec2 expected;
    };
    // Scaled with the height against 1080: 150 units are 100 pixels at 720.
    for (Case c : {Case{1920, 1080, {1770, 930}}, Case{1280, 720, {1180, 620}},
                   Case{2400, 1080, {2250, 930}}}) {
        input.setScreenSize(c.w, c.h);
        const Vec2 centre = attack.centre(input.screenSize());
        EXPECT_NEAR(centre.x, c.expected.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(centre.y, c.expected.y, 1e-3f) << c.w << "x" << c.h;
        input.touchDown(
            1,
            centre + Vec2(0.0f, attack.radius * attack.pixelsPerUnit(input.screenSize()) * 0.9f));
        frame();
        EXPECT_TRUE(controls.buttonDown("Fire1")) << c.w << "x" << c.h;
        input.touchUp(1, centre);
        frame();
    }
}

TEST_F(Buttons, InputButtonNamesAnotherBinding) {
    VirtualButton& b = button("Attack");
    b.inputButton = "Fire1";
    input.pressKey("Right Ctrl");
    frame();
    EXPECT_TRUE(controls.buttonDown("Attack"));
}

} // namespace
