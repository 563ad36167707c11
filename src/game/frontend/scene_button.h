#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"

#include <string>

namespace game {

// A control that clicks and opens another screen, for the links between the front end's scenes.
class SceneButton : public engine::Component {
public:
    engine::AudioClipRef sound_touch;

    void Load(std::string scene);
};

} // namespace game
