#include "engine/core/object.h"
#include "engine/render/overlay.h"
#include "engine/render/render_system.h"
#include "virtual_controls_fixture.h"

#include <algorithm>

using namespace engine;
using prowl_test::ControlsScene;

namespace {

// The drawn shapes' extent, in overlay units.
Rect bounds(const Overlay& overlay, std::size_t from, std::size_t to) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (std::size_t i = from; i < to; ++i) {
        lo = glm::min(lo, overlay.vertices()[i].position);
        hi = glm::max(hi, overlay.vertices()[i].position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

struct Drawing : ControlsScene {
    RenderSystem render; // headless: an overlay but no renderer
    Drawing() {
        render.attach(world);
        render.overlay().setSize({960.0f, 540.0f}); // half the window's pixels
    }
    ~Drawing() override { render.detach(world); }
};

TEST_F(Drawing, TheKnobFollowsTheFingerAndShapesScaleToTheOverlay) {
    VirtualJoystick& s = stick("Move");
    s.knobRadius = 40.0f;
    input.touchDown(1, {300.0f, 780.0f});
    input.touchMove(1, {400.0f, 780.0f}); // full right
    frame();
    render.overlay().clear();
    s.onGui();
    const Overlay& o = render.overlay();
    ASSERT_FALSE(o.empty());
    // Base disc, its ring, then the knob and its dark rim: each a fan or strip of 40 segments.
    const std::size_t disc = 40 * 3, ring = 40 * 6;
    ASSERT_EQ(o.vertices().size(), disc + ring + disc + ring);
    const Rect base = bounds(o, 0, disc);
    EXPECT_NEAR(base.x + base.width / 2, 150.0f, 0.5f);
    EXPECT_NEAR(base.width, 100.0f, 0.5f);
    const Rect knob = bounds(o, disc + ring, disc + ring + disc);
    EXPECT_NEAR(knob.x + knob.width / 2, 200.0f, 0.5f) << "at the base's right edge";
    EXPECT_NEAR(knob.y + knob.height / 2, 390.0f, 0.5f);
    EXPECT_NEAR(knob.width, 40.0f, 0.5f);

    s.gameObject().setActive(false);
    render.overlay().clear();
    world.drawGui();
    EXPECT_TRUE(render.overlay().empty()) << "hidden controls draw nothing";
}

} // namespace
