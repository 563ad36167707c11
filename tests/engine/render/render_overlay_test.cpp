/*
 * Checks the vertices and batches an Overlay builds, with no window or renderer. Quads, triangles
 * and clips go in, and the tests read back how they were grouped, placed or dropped. A clip
 * applies to the quads added between its pushClip and popClip, so the order of calls decides the
 * result. LogCapture picks up misuse that is reported in the log.
 */
#include "engine/core/log.h"
#include "engine/render/overlay.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RenderOverlay, BatchesSplitOnTextureAndClipOnly) {
    Overlay o;
    o.quad({0, 0, 10, 10}, Vec4{1});
    o.quad({10, 0, 10, 10}, Vec4{0.5f}); // same texture, same clip: same batch
    o.quad({0, 10, 10, 10}, Vec4{1}, 7);
    o.pushClip({0, 0, 50, 50});
    o.quad({0, 20, 10, 10}, Vec4{1}, 7);
    o.popClip();
    o.quad({0, 30, 10, 10}, Vec4{1}, 7);
    ASSERT_EQ(o.batches().size(), 4u);
    // Six vertices a quad: the first two quads merge into 12, so batches start at 0, 12, 18 and
    // 24, and 30 vertices remain in total.
    const std::uint32_t counts[] = {12, 6, 6, 6};
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(o.batches()[i].vertexCount, counts[i]);
        EXPECT_EQ(o.batches()[i].firstVertex, first);
        first += counts[i];
    }
    EXPECT_TRUE(o.batches()[2].clip.has_value());
    EXPECT_FALSE(o.batches()[3].clip.has_value());
    EXPECT_EQ(o.vertices().size(), first);
}

TEST(RenderOverlay, ClipsNestAndNothingIsDrawnIntoAnEmptyOne) {
    Overlay o;
    o.pushClip({0, 0, 100, 100});
    o.pushClip({50, 50, 100, 100});
    // Spans 0..100 and 50..150 overlap in 50..100 on both axes, hence a size of 50.
    EXPECT_EQ(*o.currentClip(), (Rect{50, 50, 50, 50}));
    o.pushClip({0, 0, 10, 10}); // disjoint with the current clip
    o.quad({0, 0, 10, 10}, Vec4{1});
    EXPECT_TRUE(o.empty());
    o.popClip();
    o.popClip();
    EXPECT_EQ(*o.currentClip(), (Rect{0, 0, 100, 100}));
    o.popClip();
    LogCapture capture;
    o.popClip();
    EXPECT_TRUE(capture.contains("popClip"));
    EXPECT_FALSE(o.currentClip().has_value());
}

TEST(RenderOverlay, QuadCornersUvsAndRotation) {
    Overlay o;
    o.quad({10, 20, 30, 40}, Vec4{1}, 0, Rect{0.5f, 0.0f, 0.5f, 1.0f});
    const auto& v = o.vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].position, Vec2(10, 20));
    EXPECT_EQ(v[2].position, Vec2(40, 60));
    EXPECT_EQ(v[0].uv, Vec2(0.5f, 0.0f));
    EXPECT_EQ(v[2].uv, Vec2(1.0f, 1.0f));

    o.clear();
    // The corner's offset from the centre, (-10, -5), turns into (5, -10) with y growing
    // downwards, which gives (15, -5).
    o.quad({0, 0, 20, 10}, Vec4{1}, 0, Rect{0, 0, 1, 1}, 90.0f);
    // A clockwise quarter turn about (10, 5) sends the top-left corner to the top-right.
    EXPECT_NEAR(o.vertices()[0].position.x, 15.0f, 1e-4f);
    EXPECT_NEAR(o.vertices()[0].position.y, -5.0f, 1e-4f);
}

TEST(RenderOverlay, RejectsShapesThatCannotBeDrawn) {
    Overlay o;
    LogCapture capture;
    o.triangles({OverlayVertex{}, OverlayVertex{}});
    EXPECT_TRUE(capture.contains("multiple of three"));
    o.quad({0, 0, 0, 10}, Vec4{1});
    o.quad({0, 0, 10, 10}, Vec4{1, 1, 1, 0}); // fully transparent
    EXPECT_TRUE(o.empty());
    o.triangles(std::vector<OverlayVertex>(3));
    EXPECT_EQ(o.batches().size(), 1u);
}

} // namespace
} // namespace engine
