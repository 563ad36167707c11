// The scene components through the RenderSystem: headless answers, then a drawn scene.
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/instanced_props.h"
#include "engine/render/light.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_system.h"
#include "engine/render/sky_and_fog.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Tests that compare exact pixels pass unlit as true, so that sun and ambient light cannot shift
// the colour.
MaterialLook look(const Vec4& colour, bool unlit = false) {
    MaterialLook m;
    m.colour = colour;
    m.unlit = unlit;
    return m;
}

// Names take the form "generator" or "generator:argument". The library builds a mesh when a name
// is first asked for and remembers failures, so a bad name costs one log line however often it is
// used.
TEST(RenderScene, MeshNamesResolveAndUnknownOnesLogOnce) {
    // A generator of this test's own: a column of `argument` boxes.
    meshGenerators().add("stack", [](int boxes) {
        MeshData m;
        for (int i = 0; i < boxes; ++i) {
            m.append(generateNamedMesh("box").value(),
                     glm::translate(Mat4{1.0f}, Vec3{0.0f, static_cast<float>(i), 0.0f}));
        }
        return m;
    });
    MeshLibrary library;
    for (const char* name : {"box", "sphere", "icosphere", "capsule", "cylinder", "cone", "plane",
                             "quad", "stack:3"}) {
        const auto mesh = library.data(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_TRUE(mesh->valid() && !mesh->empty()) << name;
        EXPECT_EQ(library.gpu(name), 0u) << "headless has no GPU copies";
    }
    // Unit boxes centred at y = 0, 1 and 2 reach from -0.5 to 2.5, a height of 3.
    EXPECT_FLOAT_EQ(library.bounds("stack:3").size().y, 3.0f);
    LogCapture capture;
    // "stack" alone makes no boxes: an empty mesh is no mesh.
    for (const char* bad : {"teapot", "stack:x", "stack", "model:no_such_animal", ""}) {
        EXPECT_EQ(library.data(bad), nullptr) << bad;
        // The second request must stay silent: five bad names asked for twice still give the five
        // lines counted below.
        EXPECT_EQ(library.data(bad), nullptr) << bad;
    }
    EXPECT_EQ(capture.count("MeshLibrary: no mesh named"), 5u);
    // The generator registry is shared by the whole process, so the test takes its own entry out
    // again.
    meshGenerators().remove("stack");
    EXPECT_FALSE(generateNamedMesh("stack:3"));
    library.define("mine", generateNamedMesh("box").value());
    EXPECT_TRUE(library.contains("mine"));
}

TEST(RenderScene, HeadlessCamerasStillAnswerScreenQuestions) {
    World world;
    RenderSystem system; // no renderer, no window
    system.attach(world);
    // There is no window to take a size from, so the screen questions below rest on this one.
    system.setScreenSize({800, 400});
    GameObject& o = world.createObject("Main Camera");
    o.setTag("MainCamera");
    Camera& cam = o.addComponent<Camera>();
    GameObject& other = world.createObject("Minimap");
    Camera& map = other.addComponent<Camera>();
    // Covers 0.25 * 0.5 = an eighth of the screen, so this camera loses to the full-screen one
    // until that is switched off.
    map.viewport_ = {0.75f, 0.5f, 0.25f, 0.5f};
    EXPECT_EQ(Camera::main(world), &cam);
    o.setTag("Untagged");
    EXPECT_EQ(Camera::main(world), &cam) << "largest rectangle wins without the tag";
    o.setActive(false);
    EXPECT_EQ(Camera::main(world), &map);
    o.setActive(true);

    o.transform().setPosition({0, 5, 0});
    // (400, 200) is the middle of the 800 x 400 screen, so the ray must run straight along the
    // camera's +Z.
    const CameraRay ray = cam.screenPointToRay({400, 200});
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-4f);
    EXPECT_NEAR(cam.worldToScreenPoint({0, 5, 10}).x, 400.0f, 1e-3f);
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(system.frame().cameras.empty()) << "headless collects nothing";
    LogCapture capture;
    system.requestScreenshot("/tmp/never.png");
    // With no renderer the requested picture cannot be taken; it has to be logged and counted as
    // failed rather than quietly forgotten.
    system.render();
    EXPECT_TRUE(capture.contains("headless"));
    EXPECT_EQ(system.failedScreenshots(), 1);
    // Detach while both objects are alive: it also withdraws the system from the world's services,
    // so later lookups find nothing.
    system.detach(world);
    EXPECT_EQ(world.services().get<RenderSystem>(), nullptr);
}

TEST(RenderScene, SkinSwapPicksTheMaterialByIndex) {
    World world;
    MeshRenderer& r = world.createObject("cat").addComponent<MeshRenderer>();
    EXPECT_EQ(r.currentMaterial().colour, Vec4{1.0f}) << "no materials: plain white";
    r.setMaterials({look({1, 0, 0, 1}), look({0, 1, 0, 1})});
    r.setMaterialIndex(1);
    EXPECT_EQ(r.currentMaterial().colour, Vec4(0, 1, 0, 1));
    LogCapture capture;
    r.setMaterialIndex(7);
    // Index 7 is past the two materials, so the first one stands in. Asking again on the next line
    // must not log a second time.
    EXPECT_EQ(r.currentMaterial().colour, Vec4(1, 0, 0, 1));
    r.currentMaterial();
    EXPECT_EQ(capture.count("does not exist"), 1u);
}

TEST(RenderScene, ParticlesFollowTheirKindAndScaledTime) {
    World world;
    GameObject& o = world.createObject("fx");
    o.transform().setPosition({0, 10, 0});
    ParticleEmitter& sparks = o.addComponent<ParticleEmitter>();
    sparks.setKind("sparks");
    // A rate of zero means sparks appear only through emit(), which keeps the counts below exact.
    EXPECT_EQ(sparks.rate_, 0.0f);
    sparks.emit(20);
    EXPECT_EQ(sparks.aliveCount(), 20u);
    sparks.simulate(0.0f); // paused: nothing moves or dies
    EXPECT_EQ(sparks.aliveCount(), 20u);
    sparks.simulate(2.0f);
    EXPECT_EQ(sparks.aliveCount(), 0u) << "sparks die within their lifetime";

    // As a scene file sets it: a field given in the file wins over the kind, in either key
    // order, even when its value is the generic default.
    const TypeInfo* type = ComponentRegistry::instance().find("ParticleEmitter");
    ASSERT_NE(type, nullptr);
    LoadContext ctx;
    for (const bool kindFirst : {true, false}) {
        ParticleEmitter& e = world.createObject("e").addComponent<ParticleEmitter>();
        const auto read = [&](const char* field, const nlohmann::json& value) {
            // Sets the field through its registered reader, the way loading does, so the emitter
            // can tell a given value from an untouched default.
            type->findField(field)->read(e, value, ctx);
        };
        if (kindFirst) {
            read("kind", "snow");
        }
        // 1.0 is also the generic default, so comparing values could not show that it was given;
        // the kind must leave it alone all the same.
        read("speed", 1.0f);
        if (!kindFirst) {
            read("kind", "snow");
        }
        EXPECT_EQ(e.speed_, 1.0f) << kindFirst;
        // The rate was not given, so it must come from the kind, which shows that the preset was
        // applied in both orders.
        EXPECT_EQ(e.rate_, 120.0f) << kindFirst;
    }
    ParticleEmitter& snow = world.createObject("snow").addComponent<ParticleEmitter>();
    // Writes the field directly instead of calling setKind(), leaving awake() to apply the kind
    // and fill the sky.
    snow.kind_ = "snow";
    snow.awake();
    EXPECT_GT(snow.aliveCount(), 0u) << "snow starts with a full sky";
    snow.maxParticles_ = 10;
    // Drops the particles made under the old limit. At snow's 120 a second, five seconds would
    // bring 600, so the cap of 10 is what holds the count down.
    snow.clear();
    snow.simulate(5.0f);
    EXPECT_LE(snow.aliveCount(), 10u);
    std::vector<Particle> out;
    snow.appendTo(out);
    EXPECT_EQ(out.size(), snow.aliveCount());
}

TEST(RenderScene, ComponentsDrawThroughTheRenderSystem) {
    WindowOptions options;
    options.width = 256;
    options.height = 144;
    options.vsync = false;
    // Declared in order of dependence: locals are destroyed in reverse, so the system goes before
    // the renderer and window it points to, and the renderer before its window.
    std::unique_ptr<Window> window = Window::create(options);
    ASSERT_NE(window, nullptr);
    std::unique_ptr<Renderer> renderer = Renderer::create(*window);
    ASSERT_NE(renderer, nullptr);
    World world;
    RenderSystem system(renderer.get(), window.get());
    system.attach(world);
    EXPECT_EQ(world.services().get<RenderSystem>(), &system);
    EXPECT_EQ(system.screenSize(), glm::ivec2(256, 144));

    GameObject& camObject = world.createObject("Main Camera");
    camObject.transform().setPosition({0, 2, -8});
    Camera& cam = camObject.addComponent<Camera>();
    // A flat black clear keeps the night sky out of the background, though its settings still
    // reach the frame's environment.
    cam.clearFlags_ = ClearMode::SolidColour;
    cam.background_ = {0, 0, 0, 1};
    world.createObject("Sun").addComponent<Light>().transform().setEulerAngles({50, 30, 0});
    world.createObject("Sky").addComponent<SkyAndFog>().applyPreset("night");

    GameObject& boxObject = world.createObject("Box");
    boxObject.transform().setPosition({0, 2, 0});
    MeshRenderer& box = boxObject.addComponent<MeshRenderer>();
    box.setMesh("box");
    // Both looks are unlit, so the pixel checks can expect pure red and then pure blue.
    box.setMaterials({look({1, 0, 0, 1}, true), look({0, 0, 1, 1}, true)});

    InstancedProps& forest = world.createObject("Forest").addComponent<InstancedProps>();
    forest.mesh_ = "icosphere";
    std::vector<PropPlacement> rocks;
    for (int i = 0; i < 200; ++i) {
        // Twenty columns by ten rows, 9 apart: x runs from -90 to 81 and z from 20 to 101. That is
        // wide enough for the props to be split into more than one batch.
        rocks.push_back(PropPlacement{{(i % 20) * 9.0f - 90.0f, 0, (i / 20) * 9.0f + 20.0f}});
    }
    forest.setPlacements(rocks);

    world.step(1.0f / 60.0f);
    // Overlay quads and lines are added after the step and before render(), which draws the
    // overlay and then empties it. The green square is therefore in the pixels while
    // frame().overlay is already empty.
    system.overlay().quad({0, 0, 16, 16}, {0, 1, 0, 1});
    system.addLine({-1, 0, 0}, {1, 0, 0}, {1, 1, 1, 1});
    system.render();
    ASSERT_EQ(system.frame().cameras.size(), 1u);
    EXPECT_EQ(system.frame().environment.stars, 1.0f);
    EXPECT_GT(system.frame().environment.sunIntensity, 0.0f);
    EXPECT_GE(system.frame().batches.size(), 2u) << "rocks split into cells";
    EXPECT_TRUE(system.frame().overlay.empty()) << "the overlay is per frame";
    ImageData image = renderer->readPixels();
    const Vec3 centre = cam.worldToScreenPoint({0, 2, 0});
    const int cx = static_cast<int>(centre.x);
    // Screen points count y from the bottom and image rows from the top, so the row is 144 - 1 -
    // y.
    const int cy = 143 - static_cast<int>(centre.y);
    // get() gives channels from 0 to 1; adding 0.5 makes the truncating conversion to int round to
    // the nearest byte value.
    EXPECT_EQ(glm::ivec4(image.get(cx, cy) * 255.0f + 0.5f), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(glm::ivec4(image.get(8, 8) * 255.0f + 0.5f), glm::ivec4(0, 255, 0, 255));

    box.setMaterialIndex(1); // the skin swap shows on the next frame
    boxObject.setLayer(4);
    // Bit 5 is cleared but the box is on layer 4, so it stays visible and turns blue with its
    // second material.
    cam.cullingMask_ = ~(1 << 5);
    world.step(1.0f / 60.0f);
    system.render();
    image = renderer->readPixels();
    EXPECT_EQ(glm::ivec4(image.get(cx, cy) * 255.0f + 0.5f), glm::ivec4(0, 0, 255, 255));
    // Now the box's own bit is cleared. The camera has not moved, so cx and cy still point at its
    // spot, and the check asks only that the blue is gone, whatever shows there instead.
    cam.cullingMask_ = ~(1 << 4);
    world.step(1.0f / 60.0f);
    system.render();
    image = renderer->readPixels();
    EXPECT_NE(glm::ivec4(image.get(cx, cy) * 255.0f + 0.5f), glm::ivec4(0, 0, 255, 255));
    system.detach(world);
}

} // namespace
} // namespace engine
