// Draws a known UI through SDL's offscreen driver (software GL) and reads the pixels back.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/generate/skins.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/gui.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "support/offscreen_window.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Probe positions in the tests are pixels of this 320 x 180 target, with y counted down from the
// top.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Draws from the immediate-mode pass.
struct GuiPainterBehaviour : Component {
    void onGui() override {
        // Covers x 10..40 and y 140..170, and the checker beside it x 50..80, so the probes at
        // (20, 150) and (55, 145) fall inside them.
        Gui::drawRect({10, 140, 30, 30}, {0, 0, 1, 1});
        Gui::drawTexture({50, 140, 30, 30}, "test:checker", {1, 1, 1, 1});
    }
};

// Joins a world, a renderer and the UI system. A test builds canvases and elements with canvas()
// and place(), calls draw() once and examines the returned pixels.
class UiDrawTest : public test_support::OffscreenWindowTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        OffscreenWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the renderer and window are used.
        if (HasFatalFailure()) {
            return;
        }
        render = std::make_unique<RenderSystem>(renderer_, window_);
        world.services().provide<Input>(&input);
        render->attach(world);
        ui.attach(world);
        // Four different texels reveal a flipped picture. Stretched over 40 x 40 pixels at (60,
        // 60), each gets a 20 x 20 block, and the probes at (70, 70) and (90, 90) are the middles
        // of the red and the white one.
        ImageData checker(2, 2);
        checker.set(0, 0, {1, 0, 0, 1});
        checker.set(1, 0, {0, 1, 0, 1});
        checker.set(0, 1, {0, 0, 1, 1});
        checker.set(1, 1, {1, 1, 1, 1});
        render->textures().define("test:checker", checker, TextureOptions{false, false, false});
        render->textures().define(
            "test:fur", makeRosetteSkin(64, {0.82f, 0.82f, 0.8f, 1.0f}, {0.2f, 0.2f, 0.21f, 1.0f}));
    }
    void TearDown() override {
        if (!render) {
            return; // SetUp stopped before anything was attached
        }
        // The scene goes while both systems are still attached; they then detach in the reverse of
        // the order in which SetUp attached them.
        world.unloadScene();
        ui.detach(world);
        render->detach(world);
    }

    GameObject& canvas(const std::string& name, int sortOrder) {
        GameObject& o = world.createObject(name);
        auto& c = o.addComponent<Canvas>();
        c.scaleMode = ScaleMode::ConstantPixelSize; // layout units are pixels
        c.sortOrder = sortOrder;
        return o;
    }
    // An element at x, y (top-left, pixels from the screen's top-left) of size w, h.
    GameObject& place(const std::string& name, GameObject& parent, float x, float y, float w,
                      float h, const Vec4& colour) {
        GameObject& o = world.createObject(name, &parent.transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0, 1);
        // Layout y grows upward from the top-left anchor, so y is negated to let callers count
        // pixels downward.
        rt.anchoredPosition = {x, -y};
        rt.size = {w, h};
        o.addComponent<Image>().colour = colour;
        return o;
    }
    // Steps one frame, runs the immediate-mode pass, then renders. The readback comes last, since
    // it would otherwise miss what render() draws.
    ImageData draw() {
        world.step(1.0f / 60.0f);
        ui.drawGui(world);
        render->render();
        return renderer_->readPixels();
    }

    // Declared first so that it is destroyed last: render and ui, which were attached to it, go
    // before it.
    World world;
    Input input;
    std::unique_ptr<RenderSystem> render;
    UiSystem ui;
};

// What a pixel reads as where nothing was drawn. Alpha is 255, which matters where whole colours
// are compared for equality.
const glm::ivec4 kBlack{0, 0, 0, 255};

TEST_F(UiDrawTest, PicturesFillsTintsAndLayersLandOnTheirPixels) {
    GameObject& hud = canvas("hud", 0);
    place("red", hud, 10, 10, 40, 40, {1, 0, 0, 1});
    place("half", hud, 60, 10, 80, 20, {0, 1, 0, 1}).getComponent<Image>()->fillMethod =
        FillMethod::Horizontal;
    // The picture spans x 60..140, so half of it ends at x = 100, between the probes at 70 and
    // 120.
    world.find("half")->getComponent<Image>()->fillAmount = 0.5f;
    auto* vertical = place("vertical", hud, 150, 10, 20, 40, {0, 0, 1, 1}).getComponent<Image>();
    vertical->fillMethod = FillMethod::Vertical;
    // A quarter of 40 pixels is the lowest 10 rows, y 40..50: the probe at 45 is blue and the one
    // at 20 stays black.
    vertical->fillAmount = 0.25f; // from the bottom
    auto* radial = place("radial", hud, 180, 10, 40, 40, {1, 1, 0, 1}).getComponent<Image>();
    radial->fillMethod = FillMethod::Radial360;
    // The centre is (200, 30), so the filled quadrant is x 180..200, y 30..50. The other two
    // probes sit in the neighbouring quadrants and catch a wrong start or direction.
    radial->fillAmount = 0.25f; // from six o'clock, clockwise to nine
    // The picture itself is white, so the grey of 100 expected below can come only from the tint
    // of a button that is not interactable.
    place("locked", hud, 10, 60, 40, 30, {1, 1, 1, 1}).addComponent<Button>().interactable = false;
    place("checker", hud, 60, 60, 40, 40, {1, 1, 1, 1}).getComponent<Image>()->sprite =
        "test:checker";
    place("fur", hud, 110, 60, 40, 40, {1, 1, 1, 1}).getComponent<Image>()->sprite = "test:fur";
    place("framed", hud, 170, 70, 30, 30, {0.5f, 0.5f, 0.5f, 1}).addComponent<Outline>().colour = {
        1, 0, 1, 1};
    // Widens the 170..200 square to 167..203, which puts the probe at x = 168 on the frame and the
    // one at 185 on the picture.
    world.find("framed")->getComponent<Outline>()->distance = 3.0f;
    place("faint", hud, 230, 10, 40, 40, {1, 1, 1, 0.5f});
    // A hidden picture and a switched-off picture draw nothing; the child of the latter does.
    place("hidden", hud, 280, 10, 30, 30, {1, 1, 1, 1}).setActive(false);
    // Just the Image component is switched off here. The object stays active, so its child is
    // still laid out and drawn.
    GameObject& off = place("off", hud, 230, 60, 40, 40, {1, 1, 1, 1});
    off.getComponent<Image>()->setEnabled(false);
    place("child", off, 10, 10, 10, 10, {0, 1, 1, 1}); // at 240, 70
    // A higher layer draws over the first; a switched-off one not at all.
    place("cyan", canvas("top", 1), 30, 30, 10, 10, {0, 1, 1, 1});
    GameObject& offLayer = canvas("off", 2);
    // White over the whole screen on the highest layer: if the switched-off canvas were drawn, it
    // would spoil nearly every probe, not just its own.
    place("cover", offLayer, 0, 0, kWidth, kHeight, {1, 1, 1, 1});
    offLayer.getComponent<Canvas>()->setEnabled(false);
    world.createObject("gui").addComponent<GuiPainterBehaviour>();

    const ImageData image = draw();
    ASSERT_EQ(image.width, kWidth);
    struct Case {
        int x, y;
        glm::ivec4 colour;
        const char* what;
    };
    const Case cases[] = {
        {15, 15, {255, 0, 0, 255}, "red picture"},
        {35, 35, {0, 255, 255, 255}, "higher layer on top"},
        {70, 20, {0, 255, 0, 255}, "left half of a horizontal fill"},
        {120, 20, kBlack, "right half is not filled"},
        {160, 45, {0, 0, 255, 255}, "bottom quarter of a vertical fill"},
        {160, 20, kBlack, "top of the vertical fill"},
        {190, 40, {255, 255, 0, 255}, "radial quarter: bottom-left"},
        {210, 40, kBlack, "radial quarter: bottom-right is empty"},
        {190, 20, kBlack, "radial quarter: top-left is empty"},
        {20, 75, {100, 100, 100, 255}, "disabled tint at half opacity"},
        {70, 70, {255, 0, 0, 255}, "texture by name, top-left texel"},
        {90, 90, {255, 255, 255, 255}, "texture by name, bottom-right texel"},
        {168, 85, {255, 0, 255, 255}, "outline frame"},
        {185, 85, {128, 128, 128, 255}, "inside the outline"},
        {250, 30, {128, 128, 128, 255}, "half opacity"},
        {295, 25, kBlack, "hidden object"},
        {235, 65, kBlack, "switched-off picture"},
        {245, 75, {0, 255, 255, 255}, "its child still draws"},
        {300, 170, kBlack, "switched-off layer"},
        {20, 150, {0, 0, 255, 255}, "immediate-mode rectangle"},
        {55, 145, {255, 0, 0, 255}, "immediate-mode texture"},
    };
    // A difference of 2 allows for rounding, as with half opacity, where 127.5 is expected as 128.
    // Alpha is not compared.
    for (const Case& c : cases) {
        const glm::ivec4 got = pixel(image, c.x, c.y);
        EXPECT_NEAR(got.r, c.colour.r, 2) << c.what;
        EXPECT_NEAR(got.g, c.colour.g, 2) << c.what;
        EXPECT_NEAR(got.b, c.colour.b, 2) << c.what;
    }
    // The generated fur is neither blank nor plain white.
    const glm::ivec4 fur = pixel(image, 130, 80);
    EXPECT_NE(fur, kBlack);
    EXPECT_NE(fur, glm::ivec4(255));
}

TEST_F(UiDrawTest, TextDrawsInsideItsRectangleInItsColour) {
    GameObject& hud = canvas("hud", 0);
    // The picture is fully transparent, so any pixel that is not black comes from the text.
    GameObject& box = place("box", hud, 100, 60, 120, 60, {0, 0, 0, 0});
    auto& text = box.addComponent<Text>();
    text.text = "HUD";
    text.fontSize = 40;
    text.colour = {1, 1, 0, 1};
    text.alignment = TextAnchor::MiddleCenter;
    const ImageData image = draw();
    int inside = 0, outside = 0;
    glm::ivec4 brightest{0};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const glm::ivec4 p = pixel(image, x, y);
            if (p.r + p.g + p.b == 0) {
                continue;
            }
            const bool in = x >= 100 && x < 220 && y >= 60 && y < 120;
            (in ? inside : outside) += 1;
            // Glyph edges may blend with the black background, so the colour is judged by the
            // pixel with the most red rather than by an average.
            if (p.r > brightest.r) {
                brightest = p;
            }
        }
    }
    // The box holds 120 x 60 = 7200 pixels, so this is a loose lower bound that does not depend on
    // the exact glyph shapes.
    EXPECT_GT(inside, 200); // three capitals 40 pixels high
    EXPECT_EQ(outside, 0);
    EXPECT_GT(brightest.r, 240);
    EXPECT_GT(brightest.g, 240);
    EXPECT_LT(brightest.b, 10);
}

// The view covers x 100..200 and the strip would reach x = 400. The probe at 230 is on the strip
// but outside the view, so it is red if clipping fails. The one at 270 is black if the clip is
// still in force for the view's sibling.
TEST_F(UiDrawTest, ScrollViewsClipTheirContent) {
    GameObject& hud = canvas("hud", 0);
    GameObject& view = place("view", hud, 100, 100, 100, 50, {0, 0, 0, 0});
    view.addComponent<ScrollRect>();
    place("strip", view, 0, 0, 300, 50, {1, 0, 0, 1});   // three times the view's width
    place("after", hud, 260, 100, 20, 20, {0, 1, 0, 1}); // not inside: not clipped
    const ImageData image = draw();
    EXPECT_EQ(pixel(image, 150, 125), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(pixel(image, 230, 125), kBlack);
    EXPECT_EQ(pixel(image, 270, 110), glm::ivec4(0, 255, 0, 255));
}

} // namespace
} // namespace engine
