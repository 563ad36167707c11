/*
 * Builds view and projection matrices from a CameraView and converts points between world,
 * viewport and screen. Screen functions first find the camera's rectangle in whole pixels, then
 * work through the viewport functions, so both kinds agree. The aspect passed in should be that of
 * this rectangle, as viewportAspect() gives it. Frustum extraction stands apart and needs only a
 * combined matrix.
 */
#include "engine/render/camera_math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Mat4 viewMatrix(const Vec3& position, const Quat& rotation) {
    // The inverse of the camera's placement, then a flip of z so that its forward (+Z) becomes
    // OpenGL's -Z. The flip mirrors the picture, so the renderer treats clockwise as front.
    const Mat4 inverse =
        glm::transpose(glm::mat4_cast(rotation)) * glm::translate(Mat4{1.0f}, -position);
    return glm::scale(Mat4{1.0f}, Vec3{1.0f, 1.0f, -1.0f}) * inverse;
}

Mat4 viewMatrix(const CameraView& camera) {
    // The other overload inverts the rotation by transposing it, which is right only for a unit
    // quaternion.
    return viewMatrix(camera.position, glm::normalize(camera.rotation));
}

Mat4 projectionMatrix(const CameraView& camera, float aspect) {
    aspect = aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f;
    // Near must stay above zero for a perspective projection, and far must lie beyond near or the
    // depth range would be zero. Near 0.3 with far 0.1 gives a far plane of 0.301.
    const float nearPlane = std::max(camera.nearPlane, 1e-4f);
    const float farPlane = std::max(camera.farPlane, nearPlane + 1e-3f);
    if (camera.orthographic) {
        // The size is half the visible height: 5 shows 10 units vertically and, at aspect 2, 20
        // across.
        const float h = std::max(camera.orthographicSize, 1e-4f);
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    }
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
}

PixelRect viewportPixels(const Vec4& n, const glm::ivec2& windowSize) {
    const auto edge = [](float v, int size) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(size)));
    };
    // Edges are rounded, not sizes, so neighbouring viewports meet without a gap or overlap. In a
    // window 101 wide, two halves become 0 to 51 and 51 to 101.
    const int x0 = edge(n.x, windowSize.x);
    const int y0 = edge(n.y, windowSize.y);
    const int x1 = edge(n.x + n.z, windowSize.x);
    const int y1 = edge(n.y + n.w, windowSize.y);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

float viewportAspect(const Vec4& normalised, const glm::ivec2& windowSize) {
    const PixelRect r = viewportPixels(normalised, windowSize);
    if (r.width <= 0 || r.height <= 0) {
        return 1.0f;
    }
    return static_cast<float>(r.width) / static_cast<float>(r.height);
}

CameraRay viewportPointToRay(const CameraView& camera, const Vec2& p, float aspect) {
    // Undoes projection and view together, so one point on the near plane and one on the far plane
    // give the ray. Its origin is therefore on the near plane, not at the camera.
    const Mat4 inverse = glm::inverse(projectionMatrix(camera, aspect) * viewMatrix(camera));
    const Vec2 ndc = p * 2.0f - 1.0f;
    Vec4 nearPoint = inverse * Vec4{ndc, -1.0f, 1.0f};
    Vec4 farPoint = inverse * Vec4{ndc, 1.0f, 1.0f};
    // A point sent back through a perspective matrix needs dividing by its w to be a position
    // again.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    const Vec3 d = Vec3{farPoint} - Vec3{nearPoint};
    const float len = glm::length(d);
    return CameraRay{Vec3{nearPoint},
                     len > 0.0f ? d / len : glm::normalize(camera.rotation) * kForward};
}

// Pixels outside the rectangle give values outside 0 to 1. For the right half of a 1280 x 720
// window, pixel (960, 360) becomes (0.5, 0.5). An empty rectangle divides by 1 instead of 0.
static Vec2 screenToViewport(const CameraView& camera, const Vec2& s, const glm::ivec2& size) {
    const PixelRect r = viewportPixels(camera.viewport, size);
    return Vec2{(s.x - static_cast<float>(r.x)) / static_cast<float>(std::max(r.width, 1)),
                (s.y - static_cast<float>(r.y)) / static_cast<float>(std::max(r.height, 1))};
}

CameraRay screenPointToRay(const CameraView& camera, const Vec2& screenPoint,
                           const glm::ivec2& screenSize) {
    return viewportPointToRay(camera, screenToViewport(camera, screenPoint, screenSize),
                              viewportAspect(camera.viewport, screenSize));
}

Vec3 worldToViewportPoint(const CameraView& camera, const Vec3& world, float aspect) {
    const Mat4 view = viewMatrix(camera);
    const Vec4 eye = view * Vec4{world, 1.0f};
    Vec4 clip = projectionMatrix(camera, aspect) * eye;
    // In perspective w is the distance ahead of the camera, so it nears zero for points level with
    // it. Larger negative values are kept, so x and y come out mirrored behind the camera, and
    // callers must look at the sign of the returned z.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vec2 ndc{clip.x / w, clip.y / w};
    return Vec3{ndc * 0.5f + 0.5f, -eye.z};
}

Vec3 worldToScreenPoint(const CameraView& camera, const Vec3& world, const glm::ivec2& screenSize) {
    const PixelRect r = viewportPixels(camera.viewport, screenSize);
    const Vec3 v = worldToViewportPoint(camera, world, viewportAspect(camera.viewport, screenSize));
    return Vec3{static_cast<float>(r.x) + v.x * static_cast<float>(r.width),
                static_cast<float>(r.y) + v.y * static_cast<float>(r.height), v.z};
}

Frustum Frustum::fromMatrix(const Mat4& m) {
    // glm stores columns, so after transposing, t[i] is row i of the matrix. A point is inside
    // when -w <= x <= w, and likewise for y and z, so w + x >= 0 is row 3 plus row 0. The order is
    // left, right, bottom, top, near, far, with normals pointing inwards.
    const Mat4 t = glm::transpose(m);
    Frustum f;
    f.planes[0] = t[3] + t[0];
    f.planes[1] = t[3] - t[0];
    f.planes[2] = t[3] + t[1];
    f.planes[3] = t[3] - t[1];
    f.planes[4] = t[3] + t[2];
    f.planes[5] = t[3] - t[2];
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3{p});
        if (len > 0.0f) {
            // With a unit normal, the plane's dot product with (point, 1) is a true distance,
            // which sphere tests need.
            p /= len;
        }
    }
    return f;
}

} // namespace engine
