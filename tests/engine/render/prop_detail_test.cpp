// Props pick their mesh by distance from the main camera, scaled by the quality level.
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/instanced_props.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks that stored quality numbers map to valid levels, and that props and mesh renderers choose
// their meshes by distance scaled with that level. The distance tests run a table of cases, each
// in a new world with its own render system: place one object, step once, then sort the frame's
// entries into those drawn and those that cast shadows. They read only these lists and never draw,
// so no pixels are involved.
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
    // Strictly rising scales: two equal levels would make a quality setting without effect on
    // distance.
    EXPECT_LT(qualityLimits(RenderQuality::Low).distanceScale,
              qualityLimits(RenderQuality::Medium).distanceScale);
    EXPECT_LT(qualityLimits(RenderQuality::Medium).distanceScale,
              qualityLimits(RenderQuality::High).distanceScale);
}

// A 64 px window with its renderer, enough for the draw lists (renderer null when it fails).
struct SmallWindow {
    // The window is declared first so that it is destroyed last, after the renderer that was
    // created from it.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};
SmallWindow openSmallWindow() {
    WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.vsync = false;
    SmallWindow gl;
    gl.window = Window::create(options);
    if (gl.window) {
        gl.renderer = Renderer::create(*gl.window);
    }
    return gl;
}

TEST(PropDetail, MeshFollowsDistanceAndQuality) {
    const SmallWindow gl = openSmallWindow();
    ASSERT_NE(gl.renderer, nullptr);

    // One prop beside the camera at `distance`; cells of 10 m in blocks of 20 m in regions of
    // 80 m, so the nearest points of its cell, block and region are the distance rounded down
    // to 10, 20 and 80.
    // At medium: the mesh before 15 m, the lite mesh after, the far one from 60 m, none past 150.
    const struct {
        // Worked through at medium: 25 m rounds down to a cell start of 20, past 15, which gives
        // the lite mesh. 170 m rounds down to a region start of 160, past 150, so nothing is
        // drawn. At high the same 170 m still shows the far mesh, because the limits are
        // stretched.
        RenderQuality quality;
        float distance;
        const char* mesh; // null: not drawn
    } cases[] = {
        {RenderQuality::Medium, 5.0f, "box"},     {RenderQuality::Medium, 25.0f, "cone"},
        {RenderQuality::Medium, 45.0f, "cone"},   {RenderQuality::Medium, 100.0f, "sphere"},
        {RenderQuality::Medium, 170.0f, nullptr}, {RenderQuality::Low, 5.0f, "box"},
        {RenderQuality::Low, 45.0f, "sphere"},    {RenderQuality::Low, 170.0f, nullptr},
        {RenderQuality::High, 25.0f, "box"},      {RenderQuality::High, 45.0f, "cone"},
        {RenderQuality::High, 170.0f, "sphere"},
    };
    for (const auto& c : cases) {
        // A new world and system for each case, so no mesh choice carries over from the case
        // before.
        World world;
        RenderSystem system(gl.renderer.get(), gl.window.get());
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
        // The sideways distance alone decides the case; the small z offset puts the prop just
        // inside its cell instead of on the border.
        props.setPlacements({PropPlacement{{c.distance, 0.0f, 0.5f}}});
        // One step is enough to fill the frame's batches.
        world.step(1.0f / 60.0f);
        std::vector<const InstanceBatch*> drawn, casting;
        for (const InstanceBatch& b : system.frame().batches) {
            (b.shadowOnly ? casting : drawn).push_back(&b);
            // A visible batch that also casts belongs in both lists, while a shadow-only batch
            // went into the casting list alone.
            if (!b.shadowOnly && b.castShadows) {
                casting.push_back(&b);
            }
        }
        const std::string at = "quality " + std::to_string(static_cast<int>(c.quality)) + " at " +
                               std::to_string(c.distance);
        if (c.mesh == nullptr) {
            EXPECT_TRUE(drawn.empty() && casting.empty()) << at;
        } else {
            // Has to stop on failure, because the next line reads the first entry.
            ASSERT_EQ(drawn.size(), 1u) << at;
            EXPECT_EQ(drawn[0]->mesh, system.meshes().gpu(c.mesh)) << at;
            ASSERT_EQ(casting.size(), 1u) << at << ": one shadow, whatever is drawn";
            // Even the full box casts the lite cone; only when the far sphere is drawn does the
            // shadow switch to it. The name is wrapped in a string so that the text is compared
            // and not the pointers.
            const MeshId shadow = std::string{c.mesh} == "sphere" ? system.meshes().gpu("sphere")
                                                                  : system.meshes().gpu("cone");
            EXPECT_EQ(casting[0]->shadowMesh, shadow) << at << ": shadows from the simpler mesh";
        }
        // Detached while both the system and the world still exist; they are destroyed at the end
        // of each pass, the system first.
        system.detach(world);
    }
}

TEST(PropDetail, MeshRendererSwapsToItsFarMeshByDistanceAndQuality) {
    const SmallWindow gl = openSmallWindow();
    ASSERT_NE(gl.renderer, nullptr);

    // A unit box at `distance` ahead; at medium the far mesh casts from 20 m and is drawn from
    // 60 m (to the box's nearest face).
    const struct {
        // At medium and 40 m the nearest face of the unit box is at 39.5 m: past 20, so the sphere
        // casts, but short of 60, so the box is still drawn. Low shrinks both limits, and the same
        // 40 m already draws the sphere.
        RenderQuality quality;
        float distance;
        const char* drawn;
        const char* cast;
    } cases[] = {
        {RenderQuality::Medium, 10.0f, "box", "box"},
        {RenderQuality::Medium, 40.0f, "box", "sphere"},
        {RenderQuality::Medium, 100.0f, "sphere", "sphere"},
        {RenderQuality::Low, 30.0f, "box", "sphere"},
        {RenderQuality::Low, 40.0f, "sphere", "sphere"},
        {RenderQuality::High, 80.0f, "box", "sphere"},
    };
    for (const auto& c : cases) {
        World world;
        RenderSystem system(gl.renderer.get(), gl.window.get());
        system.attach(world);
        system.setQuality(c.quality);
        world.createObject("Main Camera").addComponent<Camera>();
        GameObject& ground = world.createObject("Ground");
        ground.transform().setPosition({0.0f, 0.0f, -c.distance});
        MeshRenderer& r = ground.addComponent<MeshRenderer>();
        r.setMesh("box");
        // The far mesh has two separate limits, and the one for shadows is nearer, so the shadow
        // becomes simpler before the visible mesh does.
        r.farMesh_ = "sphere";
        r.farDistance_ = 60.0f;
        r.farShadowDistance_ = 20.0f;
        world.step(1.0f / 60.0f);
        std::vector<MeshId> drawn, cast;
        for (const DrawItem& item : system.frame().items) {
            // The two tests are independent: one item may be both drawn and cast, or a pair of
            // items may share the work.
            if (!item.shadowOnly) {
                drawn.push_back(item.mesh);
            }
            if (item.castShadows) {
                cast.push_back(item.mesh);
            }
        }
        const std::string at = "quality " + std::to_string(static_cast<int>(c.quality)) + " at " +
                               std::to_string(c.distance);
        // Comparing whole lists also demands exactly one drawn mesh and one caster, so a doubled
        // shadow fails too.
        EXPECT_EQ(drawn, std::vector<MeshId>{system.meshes().gpu(c.drawn)}) << at;
        EXPECT_EQ(cast, std::vector<MeshId>{system.meshes().gpu(c.cast)}) << at;
        system.detach(world);
    }
}

} // namespace
} // namespace engine
