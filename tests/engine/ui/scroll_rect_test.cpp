#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// A carousel: a 600 x 200 view in the middle of a 1920 x 1080 screen (x 660..1260) over content
// three items wide (1800); item i is a 500 wide button centred 300 + 600 i along the content.
class ScrollRectTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject& c = canvas("menu").gameObject();
        GameObject& viewObj = box("view", c, {0, 0}, {600, 200});
        viewObj.getComponent<Image>()->colour.a = 0.0f;
        view = &viewObj.addComponent<ScrollRect>();
        view->vertical = false;
        GameObject& content =
            element("content", viewObj, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {1800, 200});
        view->content = content.getComponent<RectTransform>()->handle<RectTransform>();
        for (int i = 0; i < 3; ++i) {
            GameObject& item = element("item" + std::to_string(i), content, {0, 0.5f}, {0, 0.5f},
                                       Vec2(0.5f), {300.0f + 600.0f * i, 0}, {500, 180});
            item.addComponent<Image>();
            item.addComponent<Button>().listeners.push_back([this, i] { ++clicks[i]; });
        }
        GameObject& barObj = box("bar", c, {0, -200}, {600, 30});
        bar = &barObj.addComponent<Scrollbar>();
        view->horizontalScrollbar = bar->handle<Scrollbar>();
        frame();
    }
    float contentX() const { return view->content->anchoredPosition.x; }
    ScrollRect* view = nullptr;
    Scrollbar* bar = nullptr;
    int clicks[3] = {0, 0, 0};
};

TEST_F(ScrollRectTest, PositionMovesTheContentAndTheScrollbar) {
    EXPECT_EQ(view->normalizedPosition(), Vec2(0.0f));
    view->setNormalizedPosition({1.0f, 0.0f});
    EXPECT_FLOAT_EQ(contentX(), -1200.0f);
    EXPECT_FLOAT_EQ(bar->value, 1.0f);
    EXPECT_FLOAT_EQ(bar->handleSize, 1.0f / 3.0f);
    // Setting the bar carries the content along on the next frame.
    bar->setValue(0.5f);
    frame();
    EXPECT_FLOAT_EQ(contentX(), -600.0f);
    EXPECT_NEAR(view->normalizedPosition().x, 0.5f, 1e-5f);
}

TEST_F(ScrollRectTest, DragStartingOnAButtonScrollsInsteadOfClicking) {
    press({960, 540}); // on item 0
    EXPECT_TRUE(world.find("item0")->getComponent<Button>()->pressed());
    moveTo({900, 545});
    moveTo({660, 545}); // 300 to the left
    EXPECT_FALSE(world.find("item0")->getComponent<Button>()->pressed());
    EXPECT_FLOAT_EQ(contentX(), -300.0f);
    EXPECT_NEAR(bar->value, 0.25f, 1e-5f);
    moveTo({-4000, 545}); // past the end
    EXPECT_FLOAT_EQ(contentX(), -1200.0f);
    release({-4000, 545});
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2], 0);

    // A tap (no travel) still clicks; item 2 is in view now.
    click({1260.0f - 300.0f + 2.0f, 540.0f});
    EXPECT_EQ(clicks[2], 1);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewIsNotHit) {
    // Item 1 sits at x 1310..1810 on screen, right of the view.
    EXPECT_EQ(hitName({1500, 540}), "");
    click({1500, 540});
    EXPECT_EQ(clicks[1], 0);
    view->setNormalizedPosition({0.5f, 0.0f});
    ui.relayout();
    EXPECT_EQ(hitName({960, 540}), "item1");
    // Without clipping, content beyond the view is hit like anything else.
    view->clip = false;
    ui.relayout();
    EXPECT_EQ(hitName({1500, 540}), "item2");
}

} // namespace
} // namespace engine::test
