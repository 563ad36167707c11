// Draws known scenes through SDL's offscreen driver (software GL) and reads the pixels back.
#include "engine/core/log.h"
#include "engine/render/camera_math.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/generate/mesh_data.h"
#include "engine/render/generate/primitives.h"
#include "engine/render/generate/skins.h"
#include "engine/render/mesh_library.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/texture_painters.h"
#include "engine/render/window.h"
#include "support/offscreen_window.h"

#include <epoxy/gl.h>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

namespace engine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class RenderOffscreen : public test_support::OffscreenWindowTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        OffscreenWindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        frame_.clear();
        frame_.environment = Environment::day();
        frame_.environment.fog = false;
        frame_.overlay.setSize({kWidth, kHeight});
    }

    // A camera at the origin looking along +Z that clears to a flat colour.
    static CameraView flatCamera(const Vec4& background = {0, 0, 0, 1}) {
        CameraView c;
        c.clear = ClearMode::SolidColour;
        c.background = background;
        return c;
    }
    ImageData draw() {
        renderer_->render(frame_);
        return renderer_->readPixels();
    }

    Frame frame_;
};

TEST_F(RenderOffscreen, OverlayQuadsLandOnTheirPixels) {
    frame_.cameras.push_back(flatCamera({0, 0, 0, 1}));
    struct Case {
        Rect rect;
        glm::ivec4 colour;
    };
    const Case cases[] = {
        {{0, 0, 20, 20}, {255, 0, 0, 255}},     // top-left corner
        {{300, 160, 20, 20}, {0, 255, 0, 255}}, // bottom-right corner
        {{150, 80, 10, 10}, {0, 0, 255, 255}},  // middle
        {{40, 100, 30, 10}, {255, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        frame_.overlay.quad(c.rect, Vec4{c.colour} / 255.0f);
    }
    // Half-transparent white over black blends to grey.
    frame_.overlay.quad({200, 20, 20, 20}, Vec4{1, 1, 1, 0.5f});
    const ImageData image = draw();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    for (const Case& c : cases) {
        const int cx = static_cast<int>(c.rect.x + c.rect.width / 2);
        const int cy = static_cast<int>(c.rect.y + c.rect.height / 2);
        EXPECT_EQ(pixel(image, cx, cy), c.colour) << cx << "," << cy;
        // Just outside the quad is the background.
        EXPECT_EQ(pixel(image, static_cast<int>(c.rect.x + c.rect.width) % kWidth, cy),
                  glm::ivec4(0, 0, 0, 255));
    }
    const glm::ivec4 grey = pixel(image, 210, 30);
    EXPECT_NEAR(grey.r, 128, 2);
    EXPECT_EQ(pixel(image, 5, 170), glm::ivec4(0, 0, 0, 255));
}

// What the window itself is given, not the renderer's own target: the same picture, the same way
// up (the window's back buffer, read before it is shown).
TEST_F(RenderOffscreen, WindowShowsTheTargetTheRightWayUp) {
    frame_.cameras.push_back(flatCamera({0, 0, 0, 1}));
    frame_.overlay.quad({0, 0, 40, 20}, {1, 0, 0, 1});     // top-left: red
    frame_.overlay.quad({280, 160, 40, 20}, {0, 0, 1, 1}); // bottom-right: blue
    const ImageData target = draw();
    std::vector<std::uint8_t> window(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    // GL rows run bottom-up.
    const auto windowPixel = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return glm::ivec4(window[i], window[i + 1], window[i + 2], window[i + 3]);
    };
    for (const auto& [x, y] : {std::pair{10, 5}, {300, 170}, {160, 90}}) {
        EXPECT_EQ(windowPixel(x, y), pixel(target, x, y)) << x << "," << y;
    }
    EXPECT_EQ(windowPixel(10, 5), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(windowPixel(300, 170), glm::ivec4(0, 0, 255, 255));
}

TEST_F(RenderOffscreen, OverlayClipAndTexture) {
    frame_.cameras.push_back(flatCamera());
    ImageData checker(2, 2);
    checker.set(0, 0, {1, 0, 0, 1});
    checker.set(1, 0, {0, 1, 0, 1});
    checker.set(0, 1, {0, 0, 1, 1});
    checker.set(1, 1, {1, 1, 1, 1});
    const TextureId tex = renderer_->createTexture(checker, TextureOptions{false, false, false});
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(renderer_->textureSize(tex), glm::ivec2(2, 2));
    frame_.overlay.quad({0, 0, 100, 100}, Vec4{1}, tex);
    frame_.overlay.pushClip({200, 0, 50, 50});
    frame_.overlay.quad({150, 0, 100, 100}, Vec4{1, 0, 1, 1}); // only its clipped part shows
    frame_.overlay.popClip();
    const ImageData image = draw();
    struct Case {
        int x, y;
        glm::ivec4 colour;
    };
    const Case cases[] = {
        {25, 25, {255, 0, 0, 255}},     {75, 25, {0, 255, 0, 255}},    {25, 75, {0, 0, 255, 255}},
        {75, 75, {255, 255, 255, 255}}, {225, 25, {255, 0, 255, 255}}, {175, 25, {0, 0, 0, 255}},
        {225, 75, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixel(image, c.x, c.y), c.colour) << c.x << "," << c.y;
    }
    renderer_->destroyTexture(tex);
    EXPECT_EQ(renderer_->textureSize(tex), glm::ivec2(0, 0));
}

// White images that only vary in alpha (glyph atlases) go up as one channel; they must draw
// exactly as the RGBA image would, and a later update with colours must draw in colour again.
TEST_F(RenderOffscreen, AlphaOnlyTexturesDrawAsWhiteWithTheirAlpha) {
    ImageData glyphs(2, 1);
    glyphs.set(0, 0, {1, 1, 1, 1});
    glyphs.set(1, 0, {1, 1, 1, 64.0f / 255.0f});
    const TextureId tex = renderer_->createTexture(glyphs, TextureOptions{false, false, true});
    ASSERT_NE(tex, 0u);
    const auto drawTextured = [&] {
        frame_.clear();
        frame_.cameras.push_back(flatCamera({0, 0, 1, 1}));
        frame_.overlay.quad({0, 0, 100, 50}, Vec4{1, 0.5f, 0, 1}, tex);
        return draw();
    };
    ImageData image = drawTextured();
    EXPECT_EQ(pixel(image, 25, 25), glm::ivec4(255, 128, 0, 255));
    const glm::ivec4 blended = pixel(image, 75, 25); // a quarter of orange over blue
    EXPECT_NEAR(blended.r, 64, 2);
    EXPECT_NEAR(blended.g, 32, 2);
    EXPECT_NEAR(blended.b, 191, 2);

    ImageData colours(2, 1);
    colours.set(0, 0, {1, 0, 0, 1});
    colours.set(1, 0, {0, 1, 0, 1});
    ASSERT_TRUE(renderer_->updateTexture(tex, colours));
    image = drawTextured();
    EXPECT_EQ(pixel(image, 25, 25), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(pixel(image, 75, 25), glm::ivec4(0, 128, 0, 255));
    renderer_->destroyTexture(tex);
}

// Text drawn small samples the glyph atlas's smaller levels: those of a one-channel texture must
// be the alpha of the full-colour texture's.
TEST_F(RenderOffscreen, AlphaOnlyMipmapsMatchTheFullColourOnes) {
    constexpr int kSide = 64;
    ImageData alphaOnly(kSide, kSide), nearlyWhite(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float a = static_cast<float>((x * 4 + (y % 8) * 20 + y / 5) % 256) / 255.0f;
            alphaOnly.set(x, y, {1, 1, 1, a});
            nearlyWhite.set(x, y, {254.0f / 255.0f, 1, 1, a});
        }
    }
    const auto drawSmall = [&](const ImageData& picture) {
        const TextureId tex = renderer_->createTexture(picture, TextureOptions{true, false, true});
        frame_.clear();
        frame_.overlay.setSize({kWidth, kHeight});
        frame_.cameras.push_back(flatCamera({0, 0, 1, 1}));
        for (int size = 4; size <= 32; size *= 2) {
            frame_.overlay.quad({static_cast<float>(size * 3), 10, static_cast<float>(size),
                                 static_cast<float>(size)},
                                Vec4{1, 0.5f, 0, 1}, tex);
        }
        ImageData image = draw();
        renderer_->destroyTexture(tex);
        return image;
    };
    const ImageData a = drawSmall(alphaOnly);
    const ImageData b = drawSmall(nearlyWhite);
    int differing = 0;
    for (int y = 10; y < 42; ++y) {
        for (int x = 12; x < 128; ++x) {
            const glm::ivec4 d = glm::abs(pixel(a, x, y) - pixel(b, x, y));
            differing += std::max({d.r, d.g, d.b}) > 3 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

// A unit box straight ahead, seen from each side: catches a wrong front-face winding.
TEST_F(RenderOffscreen, MeshShowsFromEverySide) {
    const MeshId box = renderer_->createMesh(makeBox({2, 2, 2}));
    ASSERT_NE(box, 0u);
    const Vec3 eulers[] = {{0, 0, 0},   {0, 90, 0}, {0, 180, 0},
                           {0, -90, 0}, {90, 0, 0}, {-90, 0, 0}};
    for (const Vec3& e : eulers) {
        frame_.clear();
        CameraView cam = flatCamera({0, 0, 1, 1});
        cam.rotation = eulerDegrees(e);
        cam.position = -(cam.rotation * kForward) * 6.0f;
        frame_.cameras.push_back(cam);
        DrawItem item;
        item.mesh = box;
        item.material.colour = {1, 0, 0, 1};
        item.material.unlit = true;
        frame_.items.push_back(item);
        const ImageData image = draw();
        EXPECT_EQ(pixel(image, kWidth / 2, kHeight / 2), glm::ivec4(255, 0, 0, 255))
            << e.x << "," << e.y;
        EXPECT_EQ(pixel(image, 5, 5), glm::ivec4(0, 0, 255, 255));
    }
    renderer_->destroyMesh(box);
}

TEST_F(RenderOffscreen, SunShadowAndSky) {
    const MeshId ground = renderer_->createMesh(makePlane(40, 40));
    const MeshId box = renderer_->createMesh(makeBox({1, 1, 1}));
    CameraView cam;
    cam.position = {0, 20, 0.01f};
    cam.rotation = eulerDegrees({90, 0, 0}); // straight down
    frame_.cameras.push_back(cam);
    frame_.environment.sunDirection = glm::normalize(Vec3{1, -1, 0});
    frame_.environment.shadowStrength = 1.0f;
    frame_.items.push_back(DrawItem{ground, Material{}, Mat4{1.0f}});
    const Mat4 above = glm::translate(Mat4{1.0f}, Vec3{0, 4, 0});
    frame_.items.push_back(DrawItem{box, Material{{1, 0, 0, 1}}, above});

    // Brightness of the ground along the middle row, leaving out the red box.
    const auto groundRange = [&](const ImageData& image) {
        Vec2 range{10.0f, 0.0f};
        for (int x = 40; x < kWidth - 40; ++x) {
            const Vec4 p = image.get(x, kHeight / 2);
            if (p.r > p.g + 0.2f) {
                continue;
            }
            range = {std::min(range.x, p.g), std::max(range.y, p.g)};
        }
        return range;
    };
    const Vec2 shadowed = groundRange(draw());
    EXPECT_GT(renderer_->stats().shadowCasters, 0);
    EXPECT_LT(shadowed.x, shadowed.y * 0.7f) << "no shadow on the ground";
    // Where the shadow falls: 4 m along the sun's +X drift, right of the box on screen.
    const ImageData image = renderer_->readPixels();
    const Vec3 spot = worldToScreenPoint(cam, {4, 0, 0}, {kWidth, kHeight});
    EXPECT_LT(image.get(static_cast<int>(spot.x), kHeight - 1 - static_cast<int>(spot.y)).g,
              shadowed.y * 0.7f);

    frame_.environment.shadows = false;
    const Vec2 unshadowed = groundRange(draw());
    EXPECT_GT(unshadowed.x, unshadowed.y * 0.95f) << "shadow with shadows off";
    EXPECT_EQ(renderer_->stats().shadowCasters, 0);

    // Looking at the horizon: zenith colour at the top, horizon colour in the middle.
    frame_.items.clear();
    frame_.cameras[0] = CameraView{};
    frame_.environment.skyZenith = {0, 0, 1};
    frame_.environment.skyHorizon = {1, 1, 1};
    frame_.environment.sunDiscSize = 0.0f;
    const ImageData sky = draw();
    const Vec4 top = sky.get(kWidth / 2, 0);
    const Vec4 middle = sky.get(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 0.95f);
    EXPECT_LT(top.r, middle.r);
    EXPECT_GT(top.b, 0.95f);
    renderer_->destroyMesh(ground);
    renderer_->destroyMesh(box);
}

TEST_F(RenderOffscreen, CamerasDrawInDepthOrderWithTheirMasks) {
    const MeshId box = renderer_->createMesh(makeBox({2, 2, 2}));
    CameraView level = flatCamera({0, 0, 0, 1});
    level.position = {0, 0, -6};
    level.depth = 0;
    CameraView minimap = flatCamera({0, 1, 0, 1});
    minimap.viewport = {0.75f, 0.5f, 0.25f, 0.5f}; // top-right
    minimap.depth = 1;
    minimap.orthographic = true;
    minimap.cullingMask = 1u << 3;
    CameraView hidden = flatCamera({1, 1, 1, 1});
    hidden.shown = false;
    hidden.depth = 5;
    // Given out of order on purpose: depth decides.
    frame_.cameras = {minimap, hidden, level};
    DrawItem onDefault{box, Material{}, Mat4{1.0f}};
    onDefault.material = Material{{1, 0, 0, 1}, 0, true};
    DrawItem onMap{box, Material{{1, 1, 0, 1}, 0, true}, Mat4{1.0f}};
    onMap.layer = 3;
    onMap.model = glm::translate(Mat4{1.0f}, Vec3{0, 0, 3});
    frame_.items = {onDefault, onMap};
    const ImageData image = draw();
    EXPECT_EQ(pixel(image, kWidth / 2, kHeight / 2), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(pixel(image, kWidth - 3, 3), glm::ivec4(0, 255, 0, 255)); // minimap background
    EXPECT_EQ(pixel(image, 280, 45), glm::ivec4(255, 255, 0, 255));     // its own layer only
    EXPECT_EQ(pixel(image, 3, 3), glm::ivec4(0, 0, 0, 255));
    renderer_->destroyMesh(box);
}

TEST_F(RenderOffscreen, InstancesParticlesAndLines) {
    const MeshId box = renderer_->createMesh(makeBox({1, 1, 1}));
    CameraView cam = flatCamera();
    cam.position = {0, 0, -10};
    frame_.cameras.push_back(cam);
    const Material red{{1, 0, 0, 1}, 0, true};
    std::vector<Mat4> row;
    for (int i = -2; i <= 2; ++i) {
        row.push_back(glm::translate(Mat4{1.0f}, Vec3{i * 2.0f, 2.0f, 0}));
    }
    frame_.batches.push_back(InstanceBatch{box, red, row});
    const InstanceBufferId still = renderer_->createInstanceBuffer(box, row);
    ASSERT_NE(still, 0u);
    InstanceBatch fixed{box, Material{{0, 1, 0, 1}, 0, true}, {}, still};
    frame_.batches.push_back(fixed);
    // The fixed copy sits on the same spots; move the camera so both rows show by shifting this
    // one's transforms is not possible, so draw it alone in a second frame below.
    ParticleBatch dots;
    dots.particles.push_back(Particle{{0, -2, 0}, 1.0f, {1, 1, 1, 1}});
    frame_.particles.push_back(dots);
    LineBatch lines;
    lines.segments.push_back(LineSegment{{-5, -3.5f, 0}, {5, -3.5f, 0}, {0, 1, 1, 1}});
    lines.depthTest = false;
    frame_.lines.push_back(lines);

    ImageData image = draw();
    const glm::ivec2 screen{kWidth, kHeight};
    const auto at = [&](const Vec3& world) {
        Vec3 s = worldToScreenPoint(cam, world, screen);
        return glm::ivec2(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    for (const Mat4& t : row) {
        const glm::ivec2 p = at(Vec3{t[3]});
        const glm::ivec4 colour = pixel(image, p.x, p.y);
        // Both batches cover the same boxes; the later green one wins the depth tie.
        EXPECT_EQ(colour, glm::ivec4(0, 255, 0, 255)) << p.x;
    }
    const glm::ivec2 dot = at({0, -2, 0});
    EXPECT_GT(pixel(image, dot.x, dot.y).r, 200);
    const glm::ivec2 line = at({0, -3.5f, 0});
    int cyan = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        cyan += pixel(image, line.x, line.y + dy).b > 200 ? 1 : 0;
    }
    EXPECT_GE(cyan, 1);

    frame_.batches.pop_back();
    image = draw();
    const glm::ivec2 first = at(Vec3{row[0][3]});
    EXPECT_EQ(pixel(image, first.x, first.y), glm::ivec4(255, 0, 0, 255));
    EXPECT_GE(renderer_->stats().drawCalls, 3);
    renderer_->destroyInstanceBuffer(still);
    renderer_->destroyMesh(box);
}

// A texture painted ahead on a worker is the very one painted on demand; unknown names still say
// so once, and a library dropped while painting waits for its workers.
TEST_F(RenderOffscreen, PrefetchedTexturesMatchThoseMadeOnDemand) {
    texturePainters().add("test:fur", [] {
        return makeRosetteSkin(256, {0.86f, 0.68f, 0.36f, 1.0f}, {0.28f, 0.18f, 0.1f, 1.0f});
    });
    TextureLibrary ahead, onDemand;
    ahead.setRenderer(renderer_);
    onDemand.setRenderer(renderer_);
    LogCapture capture;
    for (const char* name : {"test:fur", "icon:star", "no-such-texture"}) {
        ahead.prefetch(name);
    }
    frame_.cameras.push_back(flatCamera());
    frame_.overlay.quad({0, 0, 160, 180}, Vec4{1}, ahead.get("test:fur"));
    frame_.overlay.quad({160, 0, 160, 180}, Vec4{1}, onDemand.get("test:fur"));
    const ImageData image = draw();
    for (const auto& [x, y] : {std::pair{10, 10}, {80, 90}, {150, 170}, {33, 121}}) {
        EXPECT_EQ(pixel(image, x, y), pixel(image, x + 160, y)) << x << "," << y;
    }
    EXPECT_NE(ahead.get("icon:star"), 0u);
    EXPECT_EQ(ahead.get("no-such-texture"), 0u);
    EXPECT_EQ(ahead.get("no-such-texture"), 0u);
    EXPECT_EQ(capture.count("no texture named 'no-such-texture'"), 1u);

    TextureLibrary dropped;
    dropped.setRenderer(renderer_);
    dropped.prefetch("test:fur");
    dropped.setRenderer(nullptr);
}

TEST_F(RenderOffscreen, ScreenshotIsAPngOfTheWindow) {
    frame_.cameras.push_back(flatCamera({0.2f, 0.4f, 0.6f, 1}));
    frame_.overlay.quad({0, 0, 10, 10}, Vec4{1, 0, 0, 1});
    renderer_->render(frame_);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "prowl_render_test";
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "nested" / "shot.png").string();
    ASSERT_TRUE(renderer_->captureScreenshot(path));
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(pixels[0], 255); // the red quad, top-left
    EXPECT_EQ(pixels[1], 0);
    const unsigned char* last = pixels + (static_cast<std::size_t>(w) * h - 1) * 4;
    EXPECT_NEAR(last[2], 153, 1);
    EXPECT_EQ(last[3], 255);
    stbi_image_free(pixels);

    LogCapture capture;
    EXPECT_FALSE(renderer_->captureScreenshot((dir / "nested" / "shot.png" / "x.png").string()));
    EXPECT_TRUE(capture.contains("could not write"));
    // A full disk shows only when the file is flushed and closed; it must not pass for written.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(renderer_->captureScreenshot("/dev/full"));
        EXPECT_TRUE(capture.contains("could not write /dev/full: No space left on device"));
        EXPECT_FALSE(capture.contains("wrote /dev/full"));
    }
    std::filesystem::remove_all(dir);
}

// Vertex colours and normals go up packed into bytes and 10-bit fields; what is drawn must read
// them back as the mesh gave them: the colour unlit, and the sun's angle through the normal.
TEST_F(RenderOffscreen, VertexColoursAndNormalsSurviveTheUpload) {
    CameraView cam = flatCamera();
    cam.position = {0, 10, 0.01f};
    cam.rotation = eulerDegrees({90, 0, 0}); // straight down
    frame_.cameras.push_back(cam);
    frame_.environment.shadows = false;
    frame_.environment.ambientIntensity = 0.0f;
    frame_.environment.sunDirection = {0, -1, 0};
    frame_.environment.sunColour = {1, 1, 1};
    frame_.environment.sunIntensity = 1.0f;
    struct Case {
        Vec3 normal;
        Vec4 colour;
        bool unlit;
        glm::ivec3 expected;
    };
    const Vec3 tilted = glm::normalize(Vec3{0.8f, 0.6f, 0.0f}); // 0.6 of the sun
    const Case cases[] = {
        {{0, 1, 0}, {0.25f, 0.5f, 0.75f, 1}, true, {64, 128, 191}},
        {{0, 1, 0}, {1, 1, 1, 1}, false, {255, 255, 255}},
        {tilted, {1, 1, 1, 1}, false, {153, 153, 153}},
        {{0, -1, 0}, {1, 1, 1, 1}, false, {0, 0, 0}}, // facing away from the sun
    };
    for (const Case& c : cases) {
        MeshData plane = makePlane(20, 20);
        plane.setColour(c.colour);
        for (Vec3& n : plane.normals) {
            n = c.normal;
        }
        const MeshId mesh = renderer_->createMesh(plane);
        ASSERT_NE(mesh, 0u);
        frame_.items.clear();
        DrawItem item{mesh, Material{}, Mat4{1.0f}};
        item.material.unlit = c.unlit;
        frame_.items.push_back(item);
        const glm::ivec4 p = pixel(draw(), kWidth / 2, kHeight / 2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k], c.expected[k], 2) << "case " << (&c - cases) << " channel " << k;
        }
        renderer_->destroyMesh(mesh);
    }
}

// With a renderer the library lets go of its CPU copies once the GPU has them, and keeps what
// callers still ask for: the box, and a mesh a name can build again.
TEST_F(RenderOffscreen, MeshLibraryKeepsOnlyTheGpuCopy) {
    MeshLibrary library;
    library.setRenderer(renderer_);
    library.define("mine", makeBox({2, 4, 6}));
    EXPECT_NE(library.gpu("mine"), 0u);
    EXPECT_EQ(library.bounds("mine").size(), Vec3(2, 4, 6));
    {
        LogCapture capture;
        EXPECT_EQ(library.data("mine"), nullptr);
        EXPECT_TRUE(capture.contains("'mine' is kept on the GPU only"));
    }
    const MeshId box = library.gpu("box");
    EXPECT_NE(box, 0u);
    EXPECT_EQ(library.bounds("box").size(), Vec3(1, 1, 1));
    const auto again = library.data("box");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->vertexCount(), makeBox(Vec3{1.0f}).vertexCount());
    EXPECT_EQ(library.gpu("box"), box) << "asking for the data does not upload twice";
    EXPECT_FALSE(library.bounds("no such mesh").valid);

    // Without the renderer, a named mesh is built again and a defined one is gone.
    library.setRenderer(nullptr);
    EXPECT_NE(library.data("box"), nullptr);
    LogCapture capture;
    EXPECT_EQ(library.data("mine"), nullptr);
    EXPECT_TRUE(capture.contains("no mesh named 'mine'"));
}

TEST_F(RenderOffscreen, BadResourcesAreRefusedWithALogLine) {
    LogCapture capture;
    MeshData broken;
    broken.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    broken.indices = {0, 1, 2}; // no normals, colours or uvs
    EXPECT_EQ(renderer_->createMesh(broken), 0u);
    EXPECT_EQ(renderer_->createMesh(MeshData{}), 0u);
    ImageData shortImage;
    shortImage.width = 4;
    shortImage.height = 4;
    shortImage.pixels.resize(10);
    EXPECT_EQ(renderer_->createTexture(shortImage), 0u);
    EXPECT_FALSE(renderer_->updateTexture(999, ImageData(1, 1)));
    EXPECT_EQ(renderer_->createInstanceBuffer(12345, {Mat4{1.0f}}), 0u);
    EXPECT_EQ(capture.count("Renderer:"), 5u);
    // Unknown ids in a frame are skipped, not drawn from stale memory.
    frame_.cameras.push_back(flatCamera());
    frame_.items.push_back(DrawItem{777, Material{}, Mat4{1.0f}});
    frame_.batches.push_back(InstanceBatch{1, Material{}, {}, 4242});
    const ImageData image = draw();
    EXPECT_EQ(pixel(image, kWidth / 2, kHeight / 2), glm::ivec4(0, 0, 0, 255));
}

} // namespace
} // namespace engine
