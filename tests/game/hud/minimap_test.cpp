/*
 * Puts the minimap's parts into small hand-built worlds and steps these by a fixed 0.1, so that
 * positions and sizes can be worked out beforehand. Marks and cameras reach what they follow
 * through handles and write the result into their own transform during a world step, which is why
 * a step stands between moving a target and checking. Zooming and the on/off switch answer at
 * once, and the corner rectangle is plain arithmetic on the screen size. The zoom and follow tests
 * share a rig that joins a render system, a world and the global selection index, and undoes this
 * afterwards.
 */
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "game/frontend/gameplay.h"
#include "game/hud/minimap.h"
#include "game/hud/minimap_camera_c.h"
#include "game/hud/minimap_mark.h"

#include <gtest/gtest.h>

namespace {

TEST(MinimapMark, FollowsItsAnimalAcrossTheGroundAtItsOwnHeight) {
    engine::World world;
    engine::GameObject& deer = world.createObject("Deer");
    engine::GameObject& icon = world.createObject("DeerMark");
    icon.transform().setPosition({0, 40, 0});
    icon.addComponent<game::MinimapMark>().target = deer.handle();
    auto& dot = icon.addComponent<engine::MeshRenderer>();
    deer.transform().setPosition({3, 1, -7});
    world.step(0.1f);
    // x and z come from the deer while 40 is the icon's own height; copying the deer's y of 1
    // would drop the icon to the ground.
    EXPECT_EQ(icon.transform().position(), engine::Vec3(3, 40, -7));
    EXPECT_TRUE(dot.enabled());
    deer.setActive(false);
    world.step(0.1f);
    EXPECT_FALSE(dot.enabled()) << "a hidden animal's mark is not drawn";
    deer.setActive(true);
    world.step(0.1f);
    EXPECT_TRUE(dot.enabled());

    world.destroy(deer);
    world.step(0.1f);
    world.step(0.1f);
    EXPECT_EQ(icon.transform().position(), engine::Vec3(3, 40, -7)) << "stays where it was last";
    EXPECT_FALSE(dot.enabled()) << "but no longer drawn";
}

TEST(MinimapMark, WithoutAnAnimalItSaysSoAndStaysPut) {
    engine::World world;
    engine::LogCapture log;
    engine::GameObject& icon = world.createObject("Mark");
    icon.transform().setPosition({1, 40, 2});
    icon.addComponent<game::MinimapMark>();
    auto& dot = icon.addComponent<engine::MeshRenderer>();
    world.step(0.1f);
    world.step(0.1f);
    // Two steps have run, so a count of one proves that the warning is given once and not on every
    // frame.
    EXPECT_EQ(log.count("Please give a target to minimap mark script"), 1u);
    EXPECT_EQ(icon.transform().position(), engine::Vec3(1, 40, 2));
    EXPECT_FALSE(dot.enabled()) << "an unbound mark would sit at the map's origin";

    // A mark of the pool that animals take from waits for one without a word.
    engine::GameObject& spare = world.createObject("WolfMark");
    // The tag is what tells a spare mark from a forgotten one. The untagged mark is stepped again
    // here too, so the unchanged count covers both.
    spare.setTag("Mark");
    spare.addComponent<game::MinimapMark>();
    world.step(0.1f);
    EXPECT_EQ(log.count("Please give a target to minimap mark script"), 1u);
}

// The held position keeps the direction from the map's centre and shrinks the offset until its
// larger part is 34, which is 0.85 of the camera's size of 40. For the goal at (0, 50) the offset
// is (-100, -50); scaled by 0.34 it becomes (-34, -17), giving (66, 83). The limit is therefore a
// square, not a circle. The first goal, at offset (10, -5), is within it and stays as it is.
TEST(MinimapMark, AGoalBeyondTheMapIsHeldAtItsEdge) {
    engine::World world;
    engine::GameObject& map = world.createObject("MinimapCamera");
    map.setTag("MinimapCamera");
    map.transform().setPosition({100, 50, 100});
    map.addComponent<engine::Camera>().orthographicSize_ = 40;
    engine::GameObject& goal = world.createObject("TargetPoint");
    auto& mark = world.createObject("GoalMark").addComponent<game::MinimapMark>();
    mark.target = goal.handle();
    mark.keepInView = true;
    const struct {
        engine::Vec3 goal, mark;
    } cases[] = {
        {{110, 0, 95}, {110, 0, 95}},   // on the map: where it is
        {{300, 0, 100}, {134, 0, 100}}, // east, far: at the east edge
        {{0, 0, 50}, {66, 0, 83}},      // west and a little south: along the line to it
    };
    for (const auto& c : cases) {
        goal.transform().setPosition(c.goal);
        world.step(0.1f);
        EXPECT_NEAR(glm::length(mark.transform().position() - c.mark), 0, 1e-3f)
            << c.goal.x << ", " << c.goal.z;
    }
}

TEST(MinimapItem, RemovingTheItemTakesItsIconWithIt) {
    engine::World world;
    engine::GameObject& deer = world.createObject("Deer");
    engine::GameObject& icon = world.createObject("icon");
    auto& item = deer.addComponent<game::MinimapItem>();
    item.icon = icon.handle();
    item.remove();
    // The step lets the removals take effect before the lookups. These include hidden objects, so
    // an icon that was merely switched off would still fail the test.
    world.step(0.1f);
    EXPECT_EQ(deer.getComponent<game::MinimapItem>(), nullptr);
    EXPECT_EQ(world.findIncludingHidden("icon"), nullptr);
    EXPECT_NE(world.findIncludingHidden("Deer"), nullptr) << "the animal itself stays";
}

// The side is 0.175 of the screen's width, while the gaps are taken from its height: 0.015 at the
// right and 0.13 at the top. For 1920x1080 that is 336, 16.2 and 140.4, so x = 1920 - 336 - 16.2 =
// 1567.8 and y = 1080 - 336 - 140.4 = 603.6. y counts upwards from the bottom edge.
TEST(Minimap, SitsInTheUpperRightCornerOfEveryScreen) {
    const struct {
        float w, h, x, y, size;
    } cases[] = {
        {1920, 1080, 1567.8f, 603.6f, 336},
        {1280, 720, 1045.2f, 402.4f, 224},
        {2400, 1080, 1963.8f, 519.6f, 420},
    };
    for (const auto& c : cases) {
        const game::MinimapRect r = game::minimapViewport(c.w, c.h);
        EXPECT_NEAR(r.x, c.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.y, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.size, c.size, 1e-3f) << c.w << "x" << c.h;
        EXPECT_LE(r.x + r.size, c.w) << "inside the right edge";
        EXPECT_LE(r.y + r.size, c.h) << "inside the top edge";
    }
}

// The member order matters: the objects are references made from the world, so the world must come
// before them, and the render system is declared first so that it outlives the world attached to
// it.
struct MapRig {
    engine::RenderSystem render;
    engine::World world;
    engine::GameObject& cat = world.createObject("Cat");
    engine::GameObject& mapCamera = world.createObject("MinimapCamera");
    engine::Camera& camera = mapCamera.addComponent<engine::Camera>();
    engine::GameObject& circle = world.createObject("PlayerCircle");
    engine::GameObject& icon = world.createObject("Icon");
    game::Minimap* map = nullptr;

    MapRig(int minSize, int maxSize) {
        render.attach(world);
        render.setScreenSize({1920, 1080});
        mapCamera.setTag("MinimapCamera");
        map = &mapCamera.addComponent<game::Minimap>();
        map->minSize = minSize;
        map->maxSize = maxSize;
        map->targets = {world.createObject("Other").handle(), cat.handle()};
        map->playerCircle = circle.handle();
        icon.addComponent<game::MinimapElement>();
        // Picks entry 1 of targets, the cat; the other object fills entry 0 so that a map ignoring
        // the index would be noticed. The value is global, hence the reset in the destructor,
        // without which later tests would inherit it.
        game::gameplay::count = 1;
    }
    ~MapRig() {
        game::gameplay::count = 0;
        render.detach(world);
    }
};

// The start is the whole-number middle of the limits: (21 + 60) / 2 gives 40. A step of two is
// taken while the size has not reached the limit, so an odd limit is passed by one: with 21, the
// size goes from 22 to 20 and stops there. With both limits at 30 nothing moves. Forty calls are
// more than enough to reach either end.
TEST(Minimap, ZoomStepsByTwoWithinItsLimits) {
    const struct {
        int minSize, maxSize, start, closest, widest;
    } cases[] = {
        {20, 60, 40, 20, 60}, {21, 60, 40, 20, 60}, {20, 61, 40, 20, 62}, {30, 30, 30, 30, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minSize) + ".." + std::to_string(c.maxSize));
        MapRig rig(c.minSize, c.maxSize);
        rig.world.step(0.1f);
        EXPECT_FLOAT_EQ(rig.map->size(), static_cast<float>(c.start));
        EXPECT_TRUE(rig.camera.orthographic_);
        for (int i = 0; i < 40; ++i) {
            rig.map->zoomIn();
        }
        EXPECT_FLOAT_EQ(rig.map->size(), static_cast<float>(c.closest));
        for (int i = 0; i < 40; ++i) {
            rig.map->zoomOut();
        }
        EXPECT_FLOAT_EQ(rig.map->size(), static_cast<float>(c.widest));
        rig.world.step(0.1f);
        const float s = rig.map->size();
        // Both scales grow with the map's size, so icon and circle keep their share of the picture
        // at any zoom. At 60 the icon is (12, 6, 12) and the circle 40 wide.
        EXPECT_EQ(rig.icon.transform().localScale(), engine::Vec3(s / 5, s / 10, s / 5));
        EXPECT_EQ(rig.circle.transform().localScale(), engine::Vec3(s / 1.5f, s / 2.25f, s / 1.5f));
    }
}

TEST(Minimap, FollowsTheSelectedAnimalInItsCorner) {
    MapRig rig(20, 60);
    rig.map->followHeight = 10;
    rig.map->damping = 5;
    rig.cat.transform().setPosition({4, 2, -6});
    rig.world.step(0.1f);
    const engine::Vec4 v = rig.camera.viewport_;
    // The viewport is stored as fractions of the screen. Multiplying back gives 336 pixels both
    // ways, although the fractions differ (0.175 and about 0.311).
    EXPECT_NEAR(v.x * 1920, 1567.8f, 1e-2f);
    EXPECT_NEAR(v.y * 1080, 603.6f, 1e-2f);
    EXPECT_NEAR(v.z * 1920, 336, 1e-2f);
    EXPECT_NEAR(v.w * 1080, 336, 1e-2f);
    // Half way there at frame time 0.1 and damping 5, then all the way once the step reaches 1.
    EXPECT_NEAR(glm::length(rig.mapCamera.transform().position() - engine::Vec3(2, 6, -3)), 0,
                1e-4f);
    // 20 * 0.1 is 2, which must be cut to 1: unclamped, the camera would shoot past the goal of
    // (4, 2 + 10, -6) to (6, 18, -9).
    rig.map->damping = 20;
    rig.world.step(0.1f);
    EXPECT_NEAR(glm::length(rig.mapCamera.transform().position() - engine::Vec3(4, 12, -6)), 0,
                1e-4f);
}

TEST(MinimapOnOff, TheCameraObjectFlipsBetweenShownAndHidden) {
    engine::World world;
    engine::GameObject& cam = world.createObject("MinimapCamera");
    auto& onOff = world.createObject("Minimap").addComponent<game::MinimapOnOffC>();
    onOff.OnOffCamera();
    EXPECT_TRUE(cam.activeSelf()) << "nothing to switch before it is wired";
    onOff.minimapCam = cam.handle();
    onOff.OnOffCamera();
    EXPECT_FALSE(cam.activeSelf());
    onOff.OnOffCamera();
    EXPECT_TRUE(cam.activeSelf());
}

TEST(MinimapCameraC, ClimbsAboveItsTargetAndLooksDownAtIt) {
    engine::World world;
    engine::GameObject& cat = world.createObject("Cat");
    cat.transform().setPosition({5, 0, 5});
    auto& follower = world.createObject("MapCam").addComponent<game::MinimapCameraC>();
    follower.damping = 20;
    world.step(0.1f);
    EXPECT_EQ(follower.transform().position(), engine::Vec3(0)) << "no target, no move";
    follower.target = cat.handle();
    world.step(0.1f);
    // The goal is 30 above the cat and half a unit back along z. Damping 20 at 0.1 covers the
    // whole way in one step, and the small offset leaves the view just short of vertical, hence
    // -0.99 below.
    EXPECT_NEAR(glm::length(follower.transform().position() - engine::Vec3(5, 30, 4.5f)), 0, 1e-4f);
    EXPECT_LT(follower.transform().forward().y, -0.99f) << "looking straight down";
}

} // namespace
