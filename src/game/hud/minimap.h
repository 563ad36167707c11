#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace game {

class LevelEvents;

// The minimap's square in window pixels, measured from the bottom-left corner.
struct MinimapRect {
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;
};

// Where the minimap sits on a screen of that many pixels: the upper right corner, a little in
// from both edges, its side a fixed share of the width.
MinimapRect minimapViewport(float screenWidth, float screenHeight);

// The level's minimap: a second camera straight above the active animal, drawing into the upper
// right corner, with a frame and zoom buttons drawn over it. Frozen once the player has died.
class Minimap : public engine::Component {
public:
    engine::Handle<engine::Camera> cam;
    std::vector<engine::Handle<engine::GameObject>> targets;
    engine::Handle<engine::GameObject> target;
    float damping = 20.0f;
    // Height above the animal. Hills rising past it would fall behind the camera's near plane.
    float followHeight = 10.0f;
    std::string minimapFrame, plusButton, minusButton;
    engine::Handle<engine::GameObject> depthPlane;
    engine::Handle<engine::GameObject> playerCircle;
    int minSize = 20;
    int maxSize = 60;
    engine::Handle<LevelEvents> questM;

    void start() override;
    void update() override;
    void onGui() override;

    // One zoom step: in (closer) while above minSize, out (wider) while below maxSize.
    void zoomIn();
    void zoomOut();
    float size() const;

private:
    bool frozen();
    void placeViewport(engine::Camera& camera) const;
    void scaleMarkers(float size);
    void follow(engine::Camera& camera);
    void complainOnce(const std::string& what);

    bool complained_ = false;
};

} // namespace game
