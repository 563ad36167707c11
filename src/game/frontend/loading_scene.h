#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

#include <memory>
#include <string>

namespace engine {
class Image;
class Slider;
class Text;
struct SceneLoad;
} // namespace engine

namespace game {

// The bar's share of a load: the engine's progress over 0.9, clamped to 0..1.
float loadingBarValue(float engineProgress);
// The scene the loading screen opens: its own until the tutorial is done, then the one "Scene"
// names when that is the story or the level.
std::string nextSceneAfterLoading(int tutorial, const std::string& storedScene,
                                  const std::string& ownScene);

// The loading screen of "Loading": opens the next scene in the background with a bar.
class loadingscene : public engine::Component {
public:
    engine::Handle<engine::Text> version;
    engine::Handle<engine::GameObject> loadobj;
    std::string levelName = "Enter Scene Name";
    engine::Handle<engine::Text> progresstext;
    engine::Handle<engine::Image> Loadingimg;
    engine::Handle<engine::Slider> loadingSlider;

    void awake() override;

private:
    engine::Task load();
    float shown_ = 0.0f; // the bar never goes back
};

// The additive variant: loads "MainScene" on top of the current scene.
class loadingscene12 : public engine::Component {
public:
    engine::Handle<engine::GameObject> loadobj;
    std::string levelName = "Enter Scene Name";
    engine::Handle<engine::Slider> progressSlider;
    engine::Handle<engine::Text> progressText;
    engine::Handle<engine::Image> panel;
    std::string loadingSecondImage;

    void awake() override;

private:
    engine::Task load();
};

} // namespace game
