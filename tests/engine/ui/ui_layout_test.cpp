/*
 * Lays out one small HUD under different screen sizes, canvas settings and object states, and
 * compares the resulting screen rectangles with values worked out by hand. SetUp builds elements
 * that cover corner, centre, nested and stretched anchoring. Layout results are read from the last
 * pass, so tests call relayout() after a change and before asking for a rectangle.
 */
#include "ui_fixture.h"

namespace engine::test {
namespace {

class UiLayoutTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        root = &canvas("hud").gameObject();
        // Anchors and positions count upward from the parent's bottom-left, while screen
        // rectangles count downward from the top-left. The offset (20, -20) from the top-left
        // corner therefore becomes the screen position (20, 20).
        element("topLeft", *root, {0, 1}, {0, 1}, {0, 1}, {20, -20}, {200, 100});
        element("bottomRight", *root, {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50});
        GameObject& centre =
            element("centre", *root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 100}, {400, 200});
        // Hangs off the centre panel's top-right corner.
        element("badge", centre, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {50, 50});
        // Full width less 20 each side, 80 high along the bottom.
        element("strip", *root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 80});
    }
    // A missing object or one without a layout is recorded as a failure, but an empty Rect is
    // returned so that the remaining checks still run.
    Rect rectOf(const std::string& name) {
        GameObject* o = world.find(name);
        EXPECT_NE(o, nullptr) << name;
        const auto r = o ? ui.screenRect(*o) : std::nullopt;
        EXPECT_TRUE(r.has_value()) << name << " is not laid out";
        return r.value_or(Rect{});
    }
    static void expectRect(const Rect& got, const Rect& want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 0.01f) << what;
        EXPECT_NEAR(got.y, want.y, 0.01f) << what;
        EXPECT_NEAR(got.width, want.width, 0.01f) << what;
        EXPECT_NEAR(got.height, want.height, 0.01f) << what;
    }
    GameObject* root = nullptr;
};

// At 1920 x 1080 the centre panel has its middle 100 above the screen's, at (960, 440), so its
// corner is (960 - 200, 440 - 100) = (760, 340). A match of 1 scales by height / 1080 and 0 by
// width / 1920. In the last case the layout space is 1920 x 864, and the same panel starts at
// ((960 - 200) * 1.25, (432 - 200) * 1.25) = (950, 290).
TEST_F(UiLayoutTest, AnchorsAndPivotsAtThreeScreenSizes) {
    const float s = 720.0f / 1080.0f; // 1280 x 720 matched on height
    struct Case {
        Vec2 screen;
        float match;
        std::vector<std::pair<std::string, Rect>> rects;
    };
    const Case cases[] = {
        {{1920, 1080},
         1.0f,
         {{"topLeft", {20, 20, 200, 100}},
          {"bottomRight", {1810, 1020, 100, 50}},
          {"centre", {760, 340, 400, 200}},
          {"badge", {1160, 290, 50, 50}},
          {"strip", {20, 1000, 1880, 80}}}},
        {{1280, 720},
         1.0f,
         {{"topLeft", {20 * s, 20 * s, 200 * s, 100 * s}},
          {"bottomRight", {1810 * s, 1020 * s, 100 * s, 50 * s}},
          {"centre", {760 * s, 340 * s, 400 * s, 200 * s}},
          {"badge", {1160 * s, 290 * s, 50 * s, 50 * s}},
          {"strip", {20 * s, 1000 * s, 1880 * s, 80 * s}}}},
        // Wider than the reference: matched on height the extra width is layout space.
        {{2400, 1080},
         1.0f,
         {{"topLeft", {20, 20, 200, 100}},
          {"bottomRight", {2290, 1020, 100, 50}},
          {"centre", {1000, 340, 400, 200}},
          {"badge", {1400, 290, 50, 50}},
          {"strip", {20, 1000, 2360, 80}}}},
        // Matched on width, everything grows by 2400 / 1920 = 1.25 and the screen is 864 high.
        {{2400, 1080},
         0.0f,
         {{"topLeft", {25, 25, 250, 125}},
          {"bottomRight", {2262.5f, 1005, 125, 62.5f}},
          {"centre", {950, 290, 500, 250}},
          {"badge", {1450, 227.5f, 62.5f, 62.5f}},
          {"strip", {25, 980, 2350, 100}}}},
    };
    for (const Case& c : cases) {
        setScreen(c.screen);
        root->getComponent<Canvas>()->matchWidthOrHeight = c.match;
        ui.relayout();
        for (const auto& [name, want] : c.rects) {
            expectRect(rectOf(name), want,
                       name + " at " + std::to_string(static_cast<int>(c.screen.x)) + "x" +
                           std::to_string(static_cast<int>(c.screen.y)) + " match " +
                           std::to_string(c.match));
        }
    }
}

TEST_F(UiLayoutTest, ConstantPixelSizeAndTransformScale) {
    auto* c = root->getComponent<Canvas>();
    c->scaleMode = ScaleMode::ConstantPixelSize;
    c->scaleFactor = 2.0f;
    // The panel's corner is ((320 - 200) * 2, (180 - 100 - 100) * 2) = (240, -40). It reaches past
    // the top of the screen and is not pushed back.
    setScreen({1280, 720});
    ui.relayout();
    // 640 x 360 layout units; the centre panel is 400 x 200 of them, 100 above the middle.
    expectRect(rectOf("centre"), {240, -40, 800, 400}, "centre at scale 2");

    // Half scale shrinks the panel about its pivot and takes its children along.
    c->scaleFactor = 1.0f;
    setScreen({1920, 1080});
    // The pivot stays at (960, 440), so the 200 x 100 result starts at (860, 390). The badge still
    // hangs from the top-right corner, now (1060, 390), and at 25 high its top is at 365.
    world.find("centre")->transform().setLocalScale(Vec3(0.5f, 0.5f, 1.0f));
    ui.relayout();
    expectRect(rectOf("centre"), {860, 390, 200, 100}, "scaled centre");
    expectRect(rectOf("badge"), {1060, 365, 25, 25}, "badge of the scaled centre");
}

TEST_F(UiLayoutTest, HiddenObjectsAndSwitchedOffCanvasesAreNotLaidOut) {
    world.find("centre")->setActive(false);
    ui.relayout();
    // The badge itself was never switched off; it is hidden through its parent, so the lookup has
    // to include hidden objects.
    EXPECT_FALSE(ui.screenRect(*world.findIncludingHidden("badge")).has_value());
    EXPECT_TRUE(ui.screenRect(*world.find("strip")).has_value());
    // Switching off the canvas component leaves its objects active, so find() still returns the
    // strip, but none of them is laid out.
    root->getComponent<Canvas>()->setEnabled(false);
    ui.relayout();
    EXPECT_FALSE(ui.screenRect(*world.find("strip")).has_value());
    EXPECT_TRUE(ui.layout().elements().empty());
}

TEST_F(UiLayoutTest, CanvasesGoInSortOrderThenCreationOrder) {
    GameObject& top = canvas("top", 10).gameObject();
    GameObject& under = canvas("under", -1).gameObject();
    GameObject& tie = canvas("tie", 0).gameObject(); // same order as "hud", made later
    // A canvas inside another is part of it, whatever its own order says.
    GameObject& nested = element("nested", tie, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    nested.addComponent<Canvas>().sortOrder = 99;
    ui.relayout();
    std::vector<std::string> order;
    for (const UiCanvasEntry& e : ui.layout().canvases()) {
        order.push_back(e.canvas->gameObject().name());
    }
    // "hud" and "tie" both have order 0, and "hud" was made first, in SetUp. "nested" is missing
    // from the list although its 99 would have put it last.
    EXPECT_EQ(order, (std::vector<std::string>{"under", "hud", "tie", "top"}));
    // The nested canvas still has a place among the laid-out elements, as a child of "tie".
    EXPECT_GE(ui.layout().find(nested), 0);
    (void)top;
    (void)under;
}

} // namespace
} // namespace engine::test
