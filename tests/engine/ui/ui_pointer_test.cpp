#include "ui_fixture.h"

namespace engine::test {
namespace {

// Screen 1920 x 1080 at the reference size: layout units are pixels, centre (960, 540).
Vec2 at(float x, float y) {
    return {960.0f + x, 540.0f - y};
}

class UiPointerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Made first but drawn on top: sort order beats creation order.
        front = &canvas("front", 5);
        back = &canvas("back", 0);
        GameObject& b = back->gameObject();
        base = &button("base", b, {0, 0}, {800, 600}, &baseClicks);
        GameObject& baseObj = base->gameObject();
        auto& label = element("label", baseObj, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0))
                          .addComponent<Text>();
        label.text = "Base";
        box("icon", baseObj, {0, 0}, {300, 300}).getComponent<Image>()->raycastTarget = false;
        locked = &button("locked", baseObj, {-200, 0}, {200, 200}, &lockedClicks);
        locked->interactable = false;
        box("decor", baseObj, {200, 0}, {100, 100}); // no button of its own
        later = &button("later", b, {300, 200}, {200, 200}, &laterClicks);
        popup = &button("popup", front->gameObject(), {0, 250}, {300, 100}, &popupClicks);
    }
    Canvas* front = nullptr;
    Canvas* back = nullptr;
    Button* base = nullptr;
    Button* locked = nullptr;
    Button* later = nullptr;
    Button* popup = nullptr;
    int baseClicks = 0, lockedClicks = 0, laterClicks = 0, popupClicks = 0;
};

TEST_F(UiPointerTest, HitsTheTopMostTargetAndItsHandler) {
    struct Case {
        Vec2 point;
        std::string object;
        Selectable* handler;
    };
    const Case cases[] = {
        {at(0, 0), "base", base},        // text and icon do not take pointers
        {at(-200, 0), "locked", locked}, // non-interactable, still in the way
        {at(200, 0), "decor", base},     // a plain picture on a button presses the button
        {at(300, 200), "later", later},  // a later sibling is on top
        {at(0, 250), "popup", popup},    // the higher canvas is on top
        {at(-700, 400), "", nullptr},    // nothing there
    };
    for (const Case& c : cases) {
        const UiHit hit = ui.hitTest(c.point);
        EXPECT_EQ(hit ? hit.object->name() : "", c.object) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.selectable, c.handler) << c.object;
    }
    later->gameObject().setActive(false);
    EXPECT_EQ(hitName(at(300, 200)), "base");
    front->setEnabled(false);
    EXPECT_EQ(hitName(at(0, 250)), "base");
}

TEST_F(UiPointerTest, ClicksNeedPressAndReleaseOnTheSameButton) {
    click(at(0, 0));
    EXPECT_EQ(baseClicks, 1);
    click(at(200, 0)); // through the picture on it
    EXPECT_EQ(baseClicks, 2);

    press(at(0, 0));
    release(at(-700, 400)); // let go elsewhere
    press(at(-700, 400));
    release(at(0, 0)); // came from elsewhere
    EXPECT_EQ(baseClicks, 2);

    // Leaving and coming back before letting go still clicks; the tint follows the pointer.
    press(at(0, 0));
    EXPECT_TRUE(base->pressed());
    EXPECT_EQ(base->tint(), base->pressedColour);
    moveTo(at(-700, 400));
    EXPECT_FALSE(base->pressed());
    EXPECT_EQ(base->tint(), base->normalColour);
    moveTo(at(10, 10));
    release(at(10, 10));
    EXPECT_EQ(baseClicks, 3);
    EXPECT_FALSE(base->pressed());
}

TEST_F(UiPointerTest, DisabledButtonsDoNothingAndShieldWhatIsBelow) {
    click(at(-200, 0));
    EXPECT_EQ(lockedClicks, 0);
    EXPECT_EQ(baseClicks, 0);
    EXPECT_FALSE(locked->pressed());
    EXPECT_EQ(locked->tint(), locked->disabledColour);
    // Pressing one still counts as a touch on the UI.
    press(at(-200, 0));
    EXPECT_TRUE(ui.isPointerOverUi(0));
    release(at(-200, 0));
    // Made interactable again, it works.
    locked->interactable = true;
    click(at(-200, 0));
    EXPECT_EQ(lockedClicks, 1);
    // A button switched off as a component no longer handles; the press goes to its parent.
    locked->setEnabled(false);
    click(at(-200, 0));
    EXPECT_EQ(lockedClicks, 1);
    EXPECT_EQ(baseClicks, 1);
}

TEST_F(UiPointerTest, SwitchedOffCanvasTakesNoClicks) {
    front->setEnabled(false);
    click(at(0, 250));
    EXPECT_EQ(popupClicks, 0);
    EXPECT_EQ(baseClicks, 1); // the layer below gets it

    back->setEnabled(false);
    press(at(0, 0));
    EXPECT_FALSE(ui.isPointerOverUi(0));
    release(at(0, 0));
    EXPECT_EQ(baseClicks, 1);

    // Switched off while a press is held: the release clicks nothing.
    back->setEnabled(true);
    press(at(0, 0));
    EXPECT_TRUE(ui.isPointerOverUi(0));
    back->setEnabled(false);
    release(at(0, 0));
    EXPECT_EQ(baseClicks, 1);
    EXPECT_FALSE(base->pressed());
}

TEST_F(UiPointerTest, FingersPressTheirOwnButtons) {
    frame([&] { input.touchDown(7, at(0, 0)); });
    EXPECT_TRUE(base->pressed());
    EXPECT_TRUE(ui.isPointerOverUi(0));
    // A second finger taps the popup within one frame.
    frame([&] {
        input.touchDown(8, at(0, 250));
        input.touchUp(8, at(0, 250));
    });
    EXPECT_EQ(popupClicks, 1);
    EXPECT_TRUE(base->pressed());
    frame([&] { input.touchUp(7, at(5, 5)); });
    EXPECT_EQ(baseClicks, 1);
    // A finger on empty screen is gameplay's.
    frame([&] { input.touchDown(9, at(-700, 400)); });
    EXPECT_FALSE(ui.isPointerOverUi(0));
    EXPECT_FALSE(ui.anyPointerOverUi());
    frame([&] { input.touchUp(9, at(-700, 400)); });
}

TEST_F(UiPointerTest, PointersClaimedByControlsPressNoButton) {
    frame([&] {
        input.touchDown(1, at(0, 0));
        input.claimPointer(0);
    });
    EXPECT_FALSE(base->pressed());
    EXPECT_TRUE(ui.isPointerOverUi(0)); // still over the UI, so gameplay leaves it alone
    frame([&] { input.touchUp(1, at(0, 0)); });
    EXPECT_EQ(baseClicks, 0);
}

TEST_F(UiPointerTest, PointerOverUiIsKnownBeforeTheUiHasSeenThePress) {
    // Gameplay asks in its update, which runs before the UI's turn in the frame.
    input.beginFrame(kDt);
    input.movePointer(at(0, 0));
    input.pointerDown(0);
    EXPECT_TRUE(ui.isPointerOverUi(0));
    EXPECT_TRUE(ui.isOverUi(at(0, 250)));
    EXPECT_FALSE(ui.isOverUi(at(-700, 400)));
    EXPECT_FALSE(ui.isPointerOverUi(3)); // no such pointer
}

class UiSliderTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject& c = canvas("hud").gameObject();
        GameObject& track = box("slider", c, {0, 0}, {1000, 40});
        slider = &track.addComponent<Slider>();
        GameObject& fillObj =
            element("fill", track, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
        auto& fill = fillObj.addComponent<Image>();
        fill.fillMethod = FillMethod::Horizontal;
        fill.raycastTarget = false;
        slider->fill = fill.handle<Image>();
        GameObject& handle = box("handle", track, {0, 0}, {30, 60});
        slider->handleRect = handle.getComponent<RectTransform>()->handle<RectTransform>();
        slider->listeners.push_back([this](float v) { values.push_back(v); });

        GameObject& sb = box("scrollbar", c, {0, -300}, {40, 500});
        scrollbar = &sb.addComponent<Scrollbar>();
        scrollbar->vertical = true;
        scrollbar->handleSize = 0.2f;
    }
    // x across the slider's track, 0..1.
    static Vec2 along(float t) { return {460.0f + 1000.0f * t, 540.0f}; }
    Slider* slider = nullptr;
    Scrollbar* scrollbar = nullptr;
    std::vector<float> values;
};

TEST_F(UiSliderTest, DraggingSetsTheValueAndMovesFillAndHandle) {
    press(along(0.1f));
    EXPECT_NEAR(slider->value, 0.1f, 1e-4f);
    moveTo(along(0.75f));
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    EXPECT_NEAR(slider->fill->fillAmount, 0.75f, 1e-4f);
    EXPECT_NEAR(slider->handleRect->anchorMin.x, 0.75f, 1e-4f);
    // Beyond the end, and off the track vertically, the drag still follows and clamps.
    moveTo(along(1.4f) + Vec2(0, 300));
    EXPECT_EQ(slider->value, 1.0f);
    release(along(1.4f));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values.back(), 1.0f);
    // The handle drawn where the value is: x of its centre is 3/4 along after a set.
    slider->setValue(0.75f);
    frame();
    const auto r = ui.screenRect(*world.find("handle"));
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->x + r->width * 0.5f, along(0.75f).x, 0.01f);

    slider->wholeNumbers = true;
    slider->maxValue = 10.0f;
    press(along(0.33f));
    EXPECT_EQ(slider->value, 3.0f);
    release(along(0.33f));

    slider->interactable = false;
    press(along(0.9f));
    EXPECT_EQ(slider->value, 3.0f);
    release(along(0.9f));
}

TEST_F(UiSliderTest, ScrollbarHandleFollowsTheDrag) {
    // The bar is 500 high, centred 300 below the middle of the screen (y 840); t = 0 is its
    // bottom end.
    auto on = [](float t) { return Vec2{960.0f, 840.0f + 250.0f - 500.0f * t}; };
    press(on(0.5f));
    EXPECT_NEAR(scrollbar->value, 0.5f, 1e-4f);
    moveTo(on(0.05f)); // the handle's half length from the end is already the end
    EXPECT_EQ(scrollbar->value, 0.0f);
    moveTo(on(0.7f));
    EXPECT_NEAR(scrollbar->value, (0.7f - 0.1f) / 0.8f, 1e-4f);
    release(on(0.7f));
}

} // namespace
} // namespace engine::test
