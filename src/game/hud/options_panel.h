#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <cstdint>

namespace engine {
class GameObject;
class Slider;
class Text;
} // namespace engine

namespace game {

// The options: look speed and vertical look inversion, music and effects volumes, full screen,
// the graphics quality and the offline pause, kept in the stored settings and applied at once.
// Its object stays shown (it applies the stored volumes and window mode when the scene starts);
// `panel` below it is what Open and Close show and hide; a ControlsPanel beside it holds the
// key and pad bindings on a page of its own.
class OptionsPanel : public engine::Component {
public:
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::Slider> lookSpeed;
    engine::Handle<engine::Slider> musicVolume;
    engine::Handle<engine::Slider> effectsVolume;
    engine::Handle<engine::Text> lookCaption;
    engine::Handle<engine::Text> musicCaption;
    engine::Handle<engine::Text> effectsCaption;
    engine::Handle<engine::Text> invertCaption;
    engine::Handle<engine::Text> fullScreenCaption;
    engine::Handle<engine::Text> qualityCaption;
    engine::Handle<engine::Text> offlineCaption;

    void start() override;

    void Open();
    void Close();
    // True while the panel is shown and in the frame it was closed, so that the key which
    // closed it does not also close the menu below.
    bool holdsKeys() const;

    void ToggleInvert();
    void ToggleFullScreen();
    // Low, medium, high, then low again.
    void CycleQuality();
    void ToggleOfflinePause();
    // Slider notifications: percent.
    void SetLookSpeed(float percent);
    void SetMusicVolume(float percent);
    void SetEffectsVolume(float percent);
    // The minus and plus buttons beside each slider, for keys, pads and small fingers.
    void StepLookSpeed(float delta);
    void StepMusicVolume(float delta);
    void StepEffectsVolume(float delta);

private:
    void refresh();
    void applyVolumes() const;
    void applyWindow() const;
    void storePercent(std::string_view key, float percent) const;

    std::int64_t closedFrame_ = -1;
};

} // namespace game
