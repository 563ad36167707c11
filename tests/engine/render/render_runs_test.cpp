// How the renderer turns a frame's items into instanced draws: items of one mesh and material
// share a draw whatever lies between them in the list, and items a pass leaves out (another
// layer, culled, not casting) must not take a shown neighbour's place in that draw.
#include "engine/render/camera_math.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/generate/primitives.h"
#include "engine/render/renderer.h"
#include "support/offscreen_window.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class RenderRuns : public test_support::OffscreenWindowTest<kWidth, kHeight> {};

TEST_F(RenderRuns, ItemsOfOneMeshAndMaterialShareADrawAcrossGaps) {
    const MeshId box = renderer_->createMesh(makeBox({1, 1, 1}));
    ASSERT_NE(box, 0u);
    Frame frame;
    frame.environment = Environment::day();
    frame.environment.fog = false;
    CameraView cam;
    cam.clear = ClearMode::SolidColour;
    cam.background = {0, 0, 0, 1};
    cam.position = {0, 0, -12};
    cam.cullingMask = ~(1u << 5);
    frame.cameras.push_back(cam);

    const Material red{{1, 0, 0, 1}, 0, true};
    const Material green{{0, 1, 0, 1}, 0, true};
    Material glass{{0, 0, 1, 0.5f}, 0, true};
    glass.transparent = true;
    const auto at = [](float x, float y, float z = 0.0f) {
        return glm::translate(Mat4{1.0f}, Vec3{x, y, z});
    };
    struct Shown {
        float x, y;
        glm::ivec4 colour; // expected at the box's centre
    };
    // In list order; the reds are not next to each other, and the list has holes of every kind.
    DrawItem onHiddenLayer{box, red, at(-3, 0)};
    onHiddenLayer.layer = 5;
    DrawItem noShadow{box, red, at(3, 0)};
    noShadow.castShadows = false;
    frame.items = {
        DrawItem{box, red, at(-6, 0)},
        onHiddenLayer,
        DrawItem{box, green, at(0, 0)},
        DrawItem{9999, red, at(0, 3)}, // no such mesh
        noShadow,
        DrawItem{box, red, at(500, 0)}, // outside every view
        DrawItem{box, glass, at(0, 3)},
        DrawItem{box, red, at(6, 0)},
    };
    const Shown shown[] = {
        {-6, 0, {255, 0, 0, 255}}, {-3, 0, {0, 0, 0, 255}},  {0, 0, {0, 255, 0, 255}},
        {3, 0, {255, 0, 0, 255}},  {6, 0, {255, 0, 0, 255}},
    };

    renderer_->render(frame);
    ImageData image = renderer_->readPixels();
    const auto centre = [&](float x, float y) {
        const Vec3 s = worldToScreenPoint(cam, {x, y, -0.5f}, {kWidth, kHeight});
        return glm::ivec2(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    for (const Shown& s : shown) {
        const glm::ivec2 p = centre(s.x, s.y);
        EXPECT_EQ(pixel(image, p.x, p.y), s.colour) << s.x;
    }
    const glm::ivec2 g = centre(0, 3);
    EXPECT_EQ(pixel(image, g.x, g.y).r, 0);
    EXPECT_NEAR(pixel(image, g.x, g.y).b, 128, 2);
    // Shadow: one draw of every caster of the box; lit: the reds, the green, the glass.
    const RenderStats first = renderer_->stats();
    EXPECT_EQ(first.shadowCasters, 5);
    EXPECT_EQ(first.drawCalls, 4);
    EXPECT_EQ(first.triangles, (5 + 5) * 12);

    // The hidden layer shown: the same draws, one more red box.
    frame.cameras[0].cullingMask = kAllLayers;
    renderer_->render(frame);
    image = renderer_->readPixels();
    const glm::ivec2 p = centre(-3, 0);
    EXPECT_EQ(pixel(image, p.x, p.y), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(renderer_->stats().drawCalls, 4);
    EXPECT_EQ(renderer_->stats().triangles, (5 + 6) * 12);
    renderer_->destroyMesh(box);
}

} // namespace
} // namespace engine
