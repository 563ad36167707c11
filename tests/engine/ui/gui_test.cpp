/*
 * Drives buttons and labels through frames of made-up input and checks when a click counts. Each
 * pass feeds the input, runs a frame and then draws, and a component in the world records the
 * event it saw and the clicks it got. The last test reads a style from JSON without any drawing.
 */
#include "engine/core/load_context.h"
#include "engine/ui/gui.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// The button covers x 100 to 300 and y 100 to 180, so (150, 120) is over it and (10, 300) is not.
struct GuiButtonUser : Component {
    int clicks = 0;
    std::vector<GuiEventType> events;
    void onGui() override {
        events.push_back(Gui::event().type);
        Gui::label({10, 10, 200, 30}, "Level 3");
        if (Gui::button({100, 100, 200, 80}, "Go")) {
            ++clicks;
        }
    }
};

class GuiTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        user = &world.createObject("gui").addComponent<GuiButtonUser>();
    }
    // A frame followed by the drawing pass, as the runtime runs them.
    template <class F> void pass(F&& events) {
        // Input has to come before the drawing, since onGui sees the event of the frame just run.
        frame(std::forward<F>(events));
        ui.drawGui(world);
    }
    GuiButtonUser* user = nullptr;
};

TEST_F(GuiTest, ButtonsClickOnReleaseOverThemWithThePointerEvent) {
    pass([&] { input.movePointer({150, 120}); });
    pass([&] { input.pointerDown(0); });
    pass([&] { input.movePointer({160, 130}); });
    EXPECT_EQ(user->clicks, 0);
    pass([&] { input.pointerUp(0); });
    EXPECT_EQ(user->clicks, 1);
    // A pass without input shows that the release is reported once and does not click again.
    pass([] {});
    EXPECT_EQ(user->events,
              (std::vector<GuiEventType>{GuiEventType::None, GuiEventType::PointerDown,
                                         GuiEventType::PointerDrag, GuiEventType::PointerUp,
                                         GuiEventType::None}));

    // Went down elsewhere: no click on release over the button; and the other way round.
    pass([&] {
        input.movePointer({10, 300});
        input.pointerDown(0);
    });
    pass([&] {
        input.movePointer({150, 120});
        input.pointerUp(0);
    });
    pass([&] { input.pointerDown(0); });
    pass([&] {
        input.movePointer({10, 300});
        input.pointerUp(0);
    });
    EXPECT_EQ(user->clicks, 1);

    // A finger's tap within one frame clicks too.
    pass([&] {
        // Press and release both arrive before the one drawing pass, so the button never sees the
        // press as an event of its own.
        input.touchDown(4, {120, 110});
        input.touchUp(4, {120, 110});
    });
    EXPECT_EQ(user->clicks, 2);
    EXPECT_EQ(user->events.back(), GuiEventType::PointerUp);
}

TEST_F(GuiTest, OutsideTheDrawingPassNothingHappens) {
    EXPECT_FALSE(Gui::active());
    // The area is as large as the screen, so a false here comes from being outside the pass and
    // not from a miss.
    EXPECT_FALSE(Gui::button({0, 0, 1920, 1080}, "x"));
    Gui::label({0, 0, 10, 10}, "ignored");
    EXPECT_EQ(Gui::event().type, GuiEventType::None);
    // Hidden behaviours are not asked to draw.
    user->gameObject().setActive(false);
    pass([] {});
    EXPECT_TRUE(user->events.empty());
}

TEST(GuiStyleTest, ReadsFromSceneFileFields) {
    GuiStyle style;
    LoadContext ctx;
    decode(nlohmann::json::parse(R"({"fontSize": 22, "colour": [1, 0.5, 0, 1],
                                     "alignment": "MiddleRight", "bold": true})"),
           style, ctx);
    EXPECT_EQ(style.fontSize, 22);
    EXPECT_EQ(style.colour, Vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(style.alignment, TextAnchor::MiddleRight);
    EXPECT_TRUE(style.bold);
    EXPECT_TRUE(style.wrap); // left out, so as constructed
}

} // namespace
} // namespace engine::test
