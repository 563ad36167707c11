#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Slider;
class Text;
} // namespace engine

namespace game {

// The options: look speed and vertical look inversion, sound volume and full screen, kept in
// the stored settings and applied at once. Its object stays shown (it applies the stored volume
// and window mode when the level starts); `panel` below it is what Open and Close show and hide.
class OptionsPanel : public engine::Component {
public:
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::Slider> lookSpeed;
    engine::Handle<engine::Slider> volume;
    engine::Handle<engine::Text> invertCaption;
    engine::Handle<engine::Text> fullScreenCaption;

    void start() override;

    void Open();
    void Close();
    void ToggleInvert();
    void ToggleFullScreen();
    // Slider notifications: percent.
    void SetLookSpeed(float percent);
    void SetVolume(float percent);

private:
    void refresh();
    void applyVolume() const;
    void applyWindow() const;
};

} // namespace game
