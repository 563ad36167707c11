/*
 * Turns a running time into a place in a clip and reads key values there. wrapTime folds the time
 * into the clip's length; the sample functions use locate to find the keys around a time and mix
 * them.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool parseWrapMode(std::string_view name, WrapMode& out) {
    if (name == "Clamp") {
        out = WrapMode::Once;
        return true;
    }
    for (std::size_t i = 0; i < EnumNames<WrapMode>::names.size(); ++i) {
        if (EnumNames<WrapMode>::names[i] == name) {
            out = static_cast<WrapMode>(i);
            return true;
        }
    }
    return false;
}

const char* wrapModeName(WrapMode mode) {
    return EnumNames<WrapMode>::names[static_cast<std::size_t>(mode)].data();
}

const ClipTrack* AnimationClip::findTrack(std::string_view path) const {
    for (const auto& t : tracks) {
        if (t.path == path) {
            return &t;
        }
    }
    return nullptr;
}

namespace {

// Index of the key at or before t and the blend towards the next one.
template <class V> std::size_t locate(const Keys<V>& keys, float t, float& blend) {
    // Keys must not be empty, since front and back are read unchecked; times outside the range
    // hold the first or last value.
    const auto& times = keys.times;
    if (t <= times.front()) {
        blend = 0.0f;
        return 0;
    }
    if (t >= times.back()) {
        blend = 0.0f;
        return times.size() - 1;
    }
    // With times 0, 1, 3 and t 1.5, upper_bound finds index 2, so i is 1 and blend is 0.5 / 2 =
    // 0.25.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    const std::size_t i = static_cast<std::size_t>(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    blend = span > 0.0f ? (t - times[i]) / span : 0.0f;
    return i;
}

} // namespace

Quat sampleRotation(const Keys<Quat>& keys, float t) {
    float blend = 0.0f;
    const std::size_t i = locate(keys, t, blend);
    // A zero blend may mean the last key, where i + 1 would be past the end.
    if (blend <= 0.0f) {
        return keys.values[i];
    }
    return glm::slerp(keys.values[i], keys.values[i + 1], blend);
}

Vec3 sampleVector(const Keys<Vec3>& keys, float t) {
    float blend = 0.0f;
    const std::size_t i = locate(keys, t, blend);
    if (blend <= 0.0f) {
        return keys.values[i];
    }
    return keys.values[i] + (keys.values[i + 1] - keys.values[i]) * blend;
}

float wrapTime(float time, float length, WrapMode mode) {
    if (length <= 0.0f) {
        return 0.0f;
    }
    switch (mode) {
    case WrapMode::Loop: {
        const float t = std::fmod(time, length);
        // fmod keeps the sign of time: with length 1, -0.25 becomes 0.75.
        return t < 0.0f ? t + length : t;
    }
    case WrapMode::PingPong: {
        float t = std::fmod(time, 2.0f * length);
        if (t < 0.0f) {
            t += 2.0f * length;
        }
        // With length 2, a time of 3 is on the way back and gives 1.
        return t > length ? 2.0f * length - t : t;
    }
    default:
        return std::clamp(time, 0.0f, length);
    }
}

} // namespace engine
