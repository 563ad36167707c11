#include "engine/render/camera_math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(RenderCameraMath, ViewportPixelsRoundAndClamp) {
    struct Case {
        Vec4 rect;
        glm::ivec2 window;
        PixelRect expected;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {1280, 720}, {0, 0, 1280, 720}},
        {{0.75f, 0.6f, 0.25f, 0.4f}, {1280, 720}, {960, 432, 320, 288}}, // top-right corner
        {{0.5f, 0.5f, 1.0f, 1.0f}, {100, 100}, {50, 50, 50, 50}},        // cut at the edge
        {{-0.5f, 0.0f, 0.25f, 1.0f}, {100, 100}, {0, 0, 0, 100}},        // fully outside: empty
        {{0, 0, 1, 1}, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewportPixels(c.rect, c.window), c.expected)
            << c.rect.x << "," << c.rect.y << "," << c.rect.z << "," << c.rect.w;
    }
    EXPECT_FLOAT_EQ(viewportAspect({0, 0, 1, 1}, {0, 0}), 1.0f);
}

// Looking along +Z, +X shows on the right and +Y at the top, for every kind of camera.
TEST(RenderCameraMath, AxesLandWhereTheEditorShowsThem) {
    for (bool ortho : {false, true}) {
        CameraView cam;
        cam.orthographic = ortho;
        const glm::ivec2 screen{200, 100};
        const Vec3 right = worldToScreenPoint(cam, {1, 0, 10}, screen);
        const Vec3 up = worldToScreenPoint(cam, {0, 1, 10}, screen);
        const Vec3 centre = worldToScreenPoint(cam, {0, 0, 10}, screen);
        EXPECT_GT(right.x, centre.x) << ortho;
        EXPECT_GT(up.y, centre.y) << ortho;
        EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
        EXPECT_NEAR(centre.z, 10.0f, 1e-3f);
        EXPECT_LT(worldToScreenPoint(cam, {0, 0, -5}, screen).z, 0.0f); // behind
    }
}

TEST(RenderCameraMath, ScreenRayRoundTrips) {
    CameraView cam;
    cam.position = {3, 2, -4};
    cam.rotation = eulerDegrees({20, 35, 0});
    cam.viewport = {0.25f, 0.0f, 0.5f, 1.0f};
    const glm::ivec2 screen{640, 360};
    const Vec3 points[] = {{0, 0, 10}, {5, -1, 30}, {-2, 4, 8}};
    for (const Vec3& p : points) {
        const Vec3 s = worldToScreenPoint(cam, p, screen);
        const CameraRay ray = screenPointToRay(cam, Vec2{s}, screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        const Vec3 onRay = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
        expectNear(onRay, p, 2e-3f);
    }
    // Through the middle of the camera's own rectangle is straight ahead.
    const CameraRay mid = viewportPointToRay(cam, {0.5f, 0.5f}, 1.0f);
    expectNear(mid.direction, glm::normalize(cam.rotation) * kForward);
}

TEST(RenderCameraMath, FrustumKeepsWhatTheCameraSees) {
    CameraView cam;
    cam.farPlane = 100.0f;
    const Frustum f = Frustum::fromMatrix(projectionMatrix(cam, 16.0f / 9.0f) * viewMatrix(cam));
    struct Case {
        Vec3 centre;
        float radius;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true},     {{0, 0, -10}, 1, false},  {{0, 0, 150}, 1, false},
        {{0, 0, 100.5f}, 1, true}, {{200, 0, 10}, 1, false}, {{12, 0, 10}, 5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.intersectsSphere(c.centre, c.radius), c.seen)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    }
}

// Only a sphere whose every point the lit shader would read off the map counts as off it.
TEST(RenderCameraMath, SunMapBoundsExcludeOnlyWhatLiesWhollyOffTheMap) {
    // Straight down, 20 m wide in x and 40 m in z, the box 50 m deep.
    const Mat4 down = glm::ortho(-10.0f, 10.0f, -20.0f, 20.0f, -50.0f, 50.0f) *
                      glm::lookAt(Vec3{0.0f}, Vec3{0, -1, 0}, Vec3{0, 0, 1});
    const SunMapBounds sun{down, 0.5f};
    struct Case {
        Vec4 sphere;
        bool off;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, false},     // in the middle
        {{30, 0, 0, 1}, true},     // beside the map in x
        {{0, 0, 15, 1}, false},    // the map is longer in z
        {{0, 0, 22, 1}, true},     // just beyond it in z
        {{11, 0, 0, 2}, false},    // straddles the edge
        {{11.2f, 0, 0, 1}, false}, // off by less than the normal offset
        {{11.6f, 0, 0, 1}, true},  // off by more
        {{0, -500, 0, 1}, false},  // far below, still under the map
        {{-25, 7, -30, 3}, true},  // off both ways
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sun.excludes(c.sphere), c.off)
            << c.sphere.x << "," << c.sphere.y << "," << c.sphere.z << " r " << c.sphere.w;
    }
    // No map: nothing is off it.
    EXPECT_FALSE(SunMapBounds{}.excludes({1000, 0, 0, 1}));
}

TEST(RenderCameraMath, BadCameraNumbersStayFinite) {
    CameraView cam;
    cam.fieldOfView = 0.0f;
    cam.nearPlane = -1.0f;
    cam.farPlane = -5.0f;
    const Mat4 p = projectionMatrix(cam, std::numeric_limits<float>::quiet_NaN());
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_TRUE(std::isfinite(p[c][r]));
        }
    }
}

TEST(RenderEnvironment, LerpHitsBothEnds) {
    const Environment day = Environment::day();
    const Environment night = Environment::night();
    EXPECT_EQ(Environment::lerp(day, night, 0.0f).skyZenith, day.skyZenith);
    EXPECT_EQ(Environment::lerp(day, night, 1.0f).sunIntensity, night.sunIntensity);
    const Environment half = Environment::lerp(day, night, 0.5f);
    EXPECT_NEAR(half.sunIntensity, (day.sunIntensity + night.sunIntensity) * 0.5f, 1e-5f);
    EXPECT_NEAR(glm::length(half.sunDirection), 1.0f, 1e-4f);
}

} // namespace
} // namespace engine
