#pragma once

#include "engine/core/math.h"
#include "engine/render/render_types.h"

#include <cmath>

namespace engine {

// A camera looks along its local +Z with +Y up and +X to the right of the picture.
Mat4 viewMatrix(const Vec3& position, const Quat& rotation);
Mat4 viewMatrix(const CameraView& camera);
// OpenGL clip space (depth -1..1). `aspect` is width over height of the camera's rectangle.
Mat4 projectionMatrix(const CameraView& camera, float aspect);

// Pixel rectangle in a window; x, y from the bottom-left corner as OpenGL counts them.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};
// The normalised rectangle clamped to the window and rounded to whole pixels.
PixelRect viewportPixels(const Vec4& normalised, const glm::ivec2& windowSize);
float viewportAspect(const Vec4& normalised, const glm::ivec2& windowSize);

struct CameraRay {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
};

// Viewport points are normalised to the camera's rectangle, (0,0) bottom-left to (1,1) top-right.
// Screen points are window pixels from the bottom-left corner. The ray starts on the near plane.
CameraRay viewportPointToRay(const CameraView& camera, const Vec2& viewportPoint, float aspect);
CameraRay screenPointToRay(const CameraView& camera, const Vec2& screenPoint,
                           const glm::ivec2& screenSize);
// x, y as above; z is the distance in front of the camera along its forward axis (negative
// behind it).
Vec3 worldToViewportPoint(const CameraView& camera, const Vec3& world, float aspect);
Vec3 worldToScreenPoint(const CameraView& camera, const Vec3& world, const glm::ivec2& screenSize);

// Six planes (inward normals in xyz, offset in w) of a view-projection, for culling spheres.
struct Frustum {
    Vec4 planes[6];
    static Frustum fromMatrix(const Mat4& viewProjection);
    // Inline and without a branch per plane: culling asks it for every item of every pass.
    bool intersectsSphere(const Vec3& centre, float radius) const {
        bool outside = false;
        for (const Vec4& p : planes) {
            outside |= glm::dot(Vec3{p}, centre) + p.w < -radius;
        }
        return !outside;
    }
};

// The world a shadow map covers, for finding draws that cannot sample it: an orthographic sun
// view-projection (the lit shader reads a point as unshadowed outside its -1..1 square) and how
// far the shader moves a point along its normal before the look-up.
struct SunMapBounds {
    Mat4 viewProjection{0.0f}; // zero: no map, so nothing is off it
    float margin = 0.0f;

    // True when every point of the sphere lies off the map's square.
    bool excludes(const Vec4& sphere) const {
        const Vec4 p = viewProjection * Vec4{Vec3{sphere}, 1.0f};
        const Vec3 rowX{viewProjection[0][0], viewProjection[1][0], viewProjection[2][0]};
        const Vec3 rowY{viewProjection[0][1], viewProjection[1][1], viewProjection[2][1]};
        const float r = sphere.w + margin;
        return p.w > 0.0f && (std::abs(p.x) > p.w + r * glm::length(rowX) ||
                              std::abs(p.y) > p.w + r * glm::length(rowY));
    }
};

} // namespace engine
