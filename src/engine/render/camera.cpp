/*
 * Exposes the camera's settings to scene data, converts points between screen, viewport and world,
 * and picks the main camera. The conversions take a fresh view() and the current screen size on
 * each call and leave the maths to the free functions of camera_math. No matrix is cached, so a
 * moved transform or changed setting counts at once.
 */
#include "engine/render/camera.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

PROWL_COMPONENT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView_)
        .range(1, 179)
        .help("Vertical field of view in degrees.")
        .field("orthographic", &Camera::orthographic_)
        .field("orthographicSize", &Camera::orthographicSize_)
        .field("near", &Camera::near_)
        .atLeast(0.001)
        .help("Nearest drawn distance in metres.")
        .field("far", &Camera::far_)
        .atLeast(0.01)
        .help("Farthest drawn distance in metres.")
        .field("viewport", &Camera::viewport_)
        .range(0, 1)
        .help("[x, y, width, height] of the screen, as fractions.")
        .field("depth", &Camera::depth_)
        .field("clearFlags", &Camera::clearFlags_)
        .field("background", &Camera::background_)
        .field("cullingMask", &Camera::cullingMask_);
}

CameraView Camera::view() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.orthographic = orthographic_;
    v.fieldOfView = fieldOfView_;
    v.orthographicSize = orthographicSize_;
    v.nearPlane = near_;
    v.farPlane = far_;
    v.viewport = viewport_;
    v.depth = depth_;
    v.clear = clearFlags_;
    v.background = background_;
    // The default of -1 has all bits set, which selects every layer.
    v.cullingMask = static_cast<LayerMask>(cullingMask_);
    // A disabled camera still yields a full view; the flag alone tells that it is off.
    v.shown = isActiveAndEnabled();
    return v;
}

glm::ivec2 Camera::screenSize() const {
    const RenderSystem* rs = world().services().get<RenderSystem>();
    return rs != nullptr ? rs->screenSize() : glm::ivec2{1280, 720};
}

float Camera::aspect() const {
    // Uses the camera's own rectangle, not the window: the left half of 1280 x 720 is 640 x 720,
    // about 0.89.
    return viewportAspect(viewport_, screenSize());
}

CameraRay Camera::screenPointToRay(const Vec2& p) const {
    // The engine:: prefix is needed because the member of the same name hides the free function.
    return engine::screenPointToRay(view(), p, screenSize());
}

CameraRay Camera::viewportPointToRay(const Vec2& p) const {
    return engine::viewportPointToRay(view(), p, aspect());
}

Vec3 Camera::worldToScreenPoint(const Vec3& w) const {
    return engine::worldToScreenPoint(view(), w, screenSize());
}

Vec3 Camera::worldToViewportPoint(const Vec3& w) const {
    return engine::worldToViewportPoint(view(), w, aspect());
}

Camera* Camera::main(World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.findObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        // The first enabled camera with the tag wins at once, whatever its area or depth.
        if (c->gameObject().compareTag("MainCamera")) {
            return c;
        }
        const float area = c->viewport_.z * c->viewport_.w;
        // Starting at -1 lets the first enabled camera win even with an empty rectangle, and keeps
        // the depth test below from reaching a null best, as long as viewport sides are not
        // negative. On equal area and depth the camera found earlier stays.
        const float bestArea = best != nullptr ? best->viewport_.z * best->viewport_.w : -1.0f;
        if (area > bestArea || (area == bestArea && c->depth_ < best->depth_)) {
            best = c;
        }
    }
    return best;
}

} // namespace engine
