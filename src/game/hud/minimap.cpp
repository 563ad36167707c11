/*
 * Drives a second camera as a corner map and draws its frame and zoom buttons. Starting up picks
 * the camera, the followed animal and the level's driver; each update then places the viewport,
 * scales the markers and moves the camera, until the driver reports the player dead. The camera's
 * orthographic size is the one zoom state: the buttons change it, and the markers are scaled from
 * it. The GUI pass reads the viewport back from the camera, so frame and buttons stay on the
 * picture.
 */
#include "game/hud/minimap.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/gui.h"
#include "game/frontend/gameplay.h"
#include "game/state/implementation.h"
#include "game/state/level_events.h"

#include <algorithm>

namespace game {

// Example: 1600 by 900 gives x 1306.5, y 503 and side 280, which leaves 13.5 pixels to the right
// edge and 117 to the top.
MinimapRect minimapViewport(float w, float h) {
    return MinimapRect{0.825f * w - 0.015f * h, h - 0.175f * w - 0.13f * h, 0.175f * w};
}

void Minimap::start() {
    // A camera assigned in the scene wins; the one on this object is only the fallback.
    if (!cam) {
        if (auto* own = gameObject().getComponent<engine::Camera>()) {
            cam = own->handle<engine::Camera>();
        }
    }
    if (auto* camera = cam.get()) {
        camera->orthographic_ = true;
        // Starts halfway between the limits, by whole-number division: 20 and 60 give 40.
        camera->orthographicSize_ = static_cast<float>((minSize + maxSize) / 2);
    } else {
        complainOnce("no Camera on its object");
    }
    const int chosen = gameplay::count;
    // The selection is used as an index here; out of range, it leaves target as assigned instead
    // of reading past the list.
    if (chosen >= 0 && chosen < static_cast<int>(targets.size())) {
        target = targets[static_cast<std::size_t>(chosen)];
    }
    if (!target) {
        complainOnce("targets[" + std::to_string(chosen) + "] is not assigned");
    }
    if (auto* driver = findImplementation<LevelEvents>(world(), true)) {
        questM = driver->handle<LevelEvents>();
    }
}

float Minimap::size() const {
    const auto* camera = cam.get();
    return camera ? camera->orthographicSize_ : 0.0f;
}

// With no driver found the map counts as not frozen and keeps following.
bool Minimap::frozen() {
    const auto* driver = questM.get();
    return driver != nullptr && driver->playerDead();
}

void Minimap::update() {
    auto* camera = cam.get();
    if (!camera || frozen()) {
        return;
    }
    placeViewport(*camera);
    scaleMarkers(camera->orthographicSize_);
    follow(*camera);
}

void Minimap::placeViewport(engine::Camera& camera) const {
    const glm::vec2 screen{camera.screenSize()};
    // Guards the divisions below against a screen with no size.
    if (screen.x <= 0.0f || screen.y <= 0.0f) {
        return;
    }
    const MinimapRect r = minimapViewport(screen.x, screen.y);
    // The viewport is held in fractions of the screen, so it is worked out again in each update to
    // follow a resized window.
    camera.viewport_ = {r.x / screen.x, r.y / screen.y, r.size / screen.x, r.size / screen.y};
}

void Minimap::scaleMarkers(float s) {
    if (auto* plane = depthPlane.get()) {
        plane->transform().setLocalScale({s, s, s});
    }
    if (auto* circle = playerCircle.get()) {
        // Scaling with the view keeps the circle the same size on the map at any zoom. Example:
        // size 45 gives 30, 20, 30.
        circle->transform().setLocalScale({s / 1.5f, s / 2.25f, s / 1.5f});
    }
}

void Minimap::follow(engine::Camera& camera) {
    const auto* followed = target.get();
    if (!followed) {
        return;
    }
    const engine::Vec3 wanted = followed->transform().transformPoint({0.0f, followHeight, 0.0f});
    auto& own = camera.transform();
    // The clamp stops the camera overshooting on slow frames. With damping 20, a 0.01 s frame
    // covers a fifth of the way, and 0.05 s or longer goes all the way.
    const float t = engine::clamp01(world().time().deltaTime * damping);
    own.setPosition(glm::mix(own.position(), wanted, t));
}

void Minimap::zoomIn() {
    // The limit is tested before the step. With the default limits the size starts at 40 and
    // reaches 20 after ten steps.
    if (auto* camera = cam.get(); camera && camera->orthographicSize_ > minSize) {
        camera->orthographicSize_ -= 2.0f;
    }
}

void Minimap::zoomOut() {
    if (auto* camera = cam.get(); camera && camera->orthographicSize_ < maxSize) {
        camera->orthographicSize_ += 2.0f;
    }
}

void Minimap::onGui() {
    const auto* camera = cam.get();
    if (!camera || !camera->isActiveAndEnabled()) {
        return;
    }
    const engine::Vec2 screen = engine::Gui::screenSize();
    const engine::Vec4& v = camera->viewport_;
    // GUI positions count down from the top while the viewport counts up from the bottom, hence
    // the flip: on 1600 by 900 the map's top lands at 900 - (503 + 280) = 117.
    const engine::Rect map{v.x * screen.x, screen.y - (v.y + v.w) * screen.y, v.z * screen.x,
                           v.w * screen.y};
    if (!minimapFrame.empty()) {
        engine::Gui::drawTexture(map, minimapFrame);
    }
    const float side = 0.15f * map.width;
    const engine::Rect plus{map.x + 0.825f * map.width, map.y + 0.65f * map.height, side, side};
    const engine::Rect minus{map.x + 0.675f * map.width, map.y + 0.825f * map.height, side, side};
    if (!plusButton.empty()) {
        engine::Gui::drawTexture(plus, plusButton);
    }
    if (!minusButton.empty()) {
        engine::Gui::drawTexture(minus, minusButton);
    }
    const engine::GuiEvent& e = engine::Gui::event();
    // Acting on the release alone gives one zoom step per click, however many other events reach
    // this method.
    if (e.type != engine::GuiEventType::PointerUp) {
        return;
    }
    if (plus.contains(e.position) && size() > minSize) {
        zoomIn();
    } else if (minus.contains(e.position)) {
        zoomOut();
    }
}

// One flag serves all the messages, so only the first problem found is logged.
void Minimap::complainOnce(const std::string& what) {
    if (!complained_) {
        complained_ = true;
        engine::log(gameObject().name() + ": Minimap: " + what + "; the map stays where it is");
    }
}

PROWL_COMPONENT(Minimap) {
    t.field("cam", &Minimap::cam)
        .field("targets", &Minimap::targets)
        .help("One followed animal per selectable character, in selection order.")
        .field("damping", &Minimap::damping)
        .atLeast(0)
        .field("followHeight", &Minimap::followHeight)
        .atLeast(1)
        .help("Metres the map camera keeps above the followed animal.")
        .field("minimapFrame", &Minimap::minimapFrame)
        .names("texture")
        .field("plusButton", &Minimap::plusButton)
        .names("texture")
        .field("minusButton", &Minimap::minusButton)
        .names("texture")
        .field("depthPlane", &Minimap::depthPlane)
        .field("playerCircle", &Minimap::playerCircle)
        .field("minSize", &Minimap::minSize)
        .atLeast(1)
        .field("maxSize", &Minimap::maxSize)
        .atLeast(1)
        .op("zoomIn", &Minimap::zoomIn)
        .op("zoomOut", &Minimap::zoomOut);
}

} // namespace game
