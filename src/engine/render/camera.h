#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/render/camera_math.h"

namespace engine {

// A view of the scene. Enabled and shown cameras draw each frame by increasing depth into their
// normalised viewport rectangle (x, y from the bottom-left). Screen points are window pixels from
// the bottom-left corner; the screen size comes from the RenderSystem (1280 x 720 headless).
class Camera : public Component {
public:
    // The view as the renderer takes it, from this object's transform.
    CameraView view() const;
    glm::ivec2 screenSize() const;
    float aspect() const;

    CameraRay screenPointToRay(const Vec2& screenPoint) const;
    CameraRay viewportPointToRay(const Vec2& viewportPoint) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;

    // The camera tagged "MainCamera", else the shown one with the largest rectangle and lowest
    // depth; null when there is none.
    static Camera* main(World& world);

    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Vec4 viewport_{0.0f, 0.0f, 1.0f, 1.0f};
    int depth_ = 0;
    ClearMode clearFlags_ = ClearMode::Sky;
    Vec4 background_{0.19f, 0.3f, 0.47f, 1.0f};
    int cullingMask_ = -1; // every layer
};

template <> struct EnumNames<ClearMode> {
    static constexpr const char* names[] = {"sky", "solidColour", "depthOnly", "nothing"};
};

} // namespace engine
