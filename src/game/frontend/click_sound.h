#pragma once

#include "engine/audio/audio_clip_ref.h"

namespace engine {
class Component;
}

namespace game {

// Every screen control clicks before it acts: the clip once on the screen's own sound source.
// A screen without a source stays silent and says so.
void playClick(engine::Component& screen, const engine::AudioClipRef& clip, float volume);

} // namespace game
