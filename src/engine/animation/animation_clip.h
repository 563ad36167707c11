#pragma once

#include "engine/core/decode.h"
#include "engine/core/math.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a clip's time runs past its end. Default takes the clip's own mode, then the player's.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

template <> struct EnumNames<WrapMode> {
    static constexpr std::array<std::string_view, 5> names{"Default", "Once", "Loop", "PingPong",
                                                           "ClampForever"};
};

// "Clamp" is accepted as another name for Once.
bool parseWrapMode(std::string_view name, WrapMode& out);
const char* wrapModeName(WrapMode mode);

template <class V> struct Keys {
    std::vector<float> times; // ascending
    std::vector<V> values;
    bool empty() const { return times.empty(); }
};

// Keys of one part, addressed by its path of names below the animated object ("" is the object
// itself). Rotations are slerped, positions and scales lerped.
struct ClipTrack {
    std::string path;
    Keys<Quat> rotation;
    Keys<Vec3> position;
    Keys<Vec3> scale;
};

// Keyframes over a part hierarchy. In the "rest" space (the default) keys are offsets from the
// pose the part had when the clip was bound: rotation rest * key, position rest + key, scale
// rest * key; so one clip serves models of different proportions. In "local" space keys are
// the part's local pose itself.
struct AnimationClip {
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Default;
    bool relativeToRest = true;
    std::vector<ClipTrack> tracks;

    const ClipTrack* findTrack(std::string_view path) const;
};

Quat sampleRotation(const Keys<Quat>& keys, float t);
Vec3 sampleVector(const Keys<Vec3>& keys, float t);

// Where in the clip a running time lands for a wrap mode (never Default here).
float wrapTime(float time, float length, WrapMode mode);

} // namespace engine
