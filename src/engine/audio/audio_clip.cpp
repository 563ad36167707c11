/*
 * Converts 16-bit samples to the floats of an AudioClip, keeping their order and count.
 */
#include "engine/audio/audio_clip.h"

namespace engine {

AudioClip clipFromInt16(std::string name, const std::vector<short>& pcm) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.samples.reserve(pcm.size());
    for (short s : pcm) {
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        clip.samples.push_back(static_cast<float>(s) / 32768.0f);
    }
    return clip;
}

} // namespace engine
