// Props pick their mesh by distance from the main camera, scaled by the quality level.
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/instanced_props.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PropDetail, StoredQualityOutsideTheLevelsIsMedium) {
    const struct {
        int stored;
        RenderQuality quality;
    } cases[] = {{-1, RenderQuality::Medium},
                 {0, RenderQuality::Low},
                 {1, RenderQuality::Medium},
                 {2, RenderQuality::High},
                 {3, RenderQuality::Medium}};
    for (const auto& c : cases) {
        EXPECT_EQ(qualityFromStored(c.stored), c.quality) << c.stored;
    }
    EXPECT_LT(qualityLimits(RenderQuality::Low).distanceScale,
              qualityLimits(RenderQuality::Medium).distanceScale);
    EXPECT_LT(qualityLimits(RenderQuality::Medium).distanceScale,
              qualityLimits(RenderQuality::High).distanceScale);
}

TEST(PropDetail, MeshFollowsDistanceAndQuality) {
    WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.vsync = false;
    std::unique_ptr<Window> window = Window::create(options);
    ASSERT_NE(window, nullptr);
    std::unique_ptr<Renderer> renderer = Renderer::create(*window);
    ASSERT_NE(renderer, nullptr);

    // One prop straight ahead at `distance`; cells of 10 m in blocks of 40 m, so the nearest
    // point of its cell is the distance rounded down to 10 and of its block rounded down to 40.
    // At medium: the mesh before 15 m, the lite mesh after, the far one from 60 m, none past 150.
    const struct {
        RenderQuality quality;
        float distance;
        const char* mesh; // null: not drawn
    } cases[] = {
        {RenderQuality::Medium, 5.0f, "box"},     {RenderQuality::Medium, 25.0f, "cone"},
        {RenderQuality::Medium, 45.0f, "cone"},   {RenderQuality::Medium, 100.0f, "sphere"},
        {RenderQuality::Medium, 170.0f, nullptr}, {RenderQuality::Low, 5.0f, "box"},
        {RenderQuality::Low, 45.0f, "sphere"},    {RenderQuality::Low, 130.0f, nullptr},
        {RenderQuality::High, 25.0f, "box"},      {RenderQuality::High, 100.0f, "cone"},
        {RenderQuality::High, 170.0f, "sphere"},
    };
    for (const auto& c : cases) {
        World world;
        RenderSystem system(renderer.get(), window.get());
        system.attach(world);
        system.setQuality(c.quality);
        world.createObject("Main Camera").addComponent<Camera>();
        InstancedProps& props = world.createObject("Props").addComponent<InstancedProps>();
        props.mesh_ = "box";
        props.liteMesh_ = "cone";
        props.farMesh_ = "sphere";
        props.cellSize_ = 10.0f;
        props.liteDistance_ = 15.0f;
        props.farDistance_ = 60.0f;
        props.drawDistance_ = 150.0f;
        props.setPlacements({PropPlacement{{c.distance, 0.0f, 0.5f}}});
        world.step(1.0f / 60.0f);
        const auto& batches = system.frame().batches;
        const std::string at = "quality " + std::to_string(static_cast<int>(c.quality)) + " at " +
                               std::to_string(c.distance);
        if (c.mesh == nullptr) {
            EXPECT_TRUE(batches.empty()) << at;
        } else {
            ASSERT_EQ(batches.size(), 1u) << at;
            EXPECT_EQ(batches[0].mesh, system.meshes().gpu(c.mesh)) << at;
            const MeshId shadow = std::string{c.mesh} == "sphere" ? system.meshes().gpu("sphere")
                                                                  : system.meshes().gpu("cone");
            EXPECT_EQ(batches[0].shadowMesh, shadow) << at << ": shadows from the simpler mesh";
        }
        system.detach(world);
    }
}

} // namespace
} // namespace engine
