#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A mono sound at the mixer's rate, samples in -1..1. Clips are shared and never change once
// made, so voices can hold them while the main thread drops its own reference.
struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    std::vector<float> samples;
    // Looping clips are made so that the last sample runs straight into the first.
    bool loopable = false;

    float length() const { return static_cast<float>(samples.size()) / kSampleRate; }
    bool empty() const { return samples.empty(); }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Int16 samples to the float form the mixer plays.
AudioClip clipFromInt16(std::string name, const std::vector<short>& pcm);

} // namespace engine
