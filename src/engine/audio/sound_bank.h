#pragma once

#include "engine/audio/audio_clip.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's sounds, made in code. Names: click, footstep_snow, footstep_run, jump, roar, growl,
// bite, hurt, eat, bear, wolf, success, failure, coin, wind, water, music_calm, music_hunt.
const std::vector<std::string>& builtInClipNames();
// Nothing for a name that is not built in.
std::optional<AudioClip> synthesizeClip(std::string_view name);

} // namespace engine
