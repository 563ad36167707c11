#pragma once

#include "engine/animation/animation_state.h"
#include "engine/core/handle.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Plays named clip states over the part hierarchy below one object: times, fades, queue,
// layered blending and writing the result into the parts' local poses. Tracks are bound to
// parts once (rebind() after the hierarchy changes); a missing part is logged, not fatal.
class ClipPlayer {
public:
    ClipPlayer() = default;
    ClipPlayer(const ClipPlayer&) = delete;
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    // The object whose descendants the clip paths name; binds the states made so far.
    void setRoot(GameObject& root);
    GameObject* root() const { return root_.get(); }

    // Adds or replaces a state. `fallbackWrap` stands in for a clip's Default wrap mode.
    AnimationState& addState(std::string name, std::shared_ptr<const AnimationClip> clip,
                             WrapMode fallbackWrap = WrapMode::Default);
    AnimationState* find(std::string_view name);
    const AnimationState* find(std::string_view name) const;
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // Starts a state at full weight, stopping the others of its layer (or all). A state already
    // playing carries on from where it is.
    void play(AnimationState& state, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the state in and the others of its layer (or all) out over `seconds`; the ones
    // faded out stop.
    void crossFade(AnimationState& state, float seconds, PlayMode mode = PlayMode::StopSameLayer);
    // Fades one state towards a weight without touching the others.
    void blend(AnimationState& state, float targetWeight, float seconds);
    // CompleteOthers: starts once nothing else plays on the state's layer. PlayNow: rewinds and
    // starts it at once.
    void playQueued(AnimationState& state, QueueMode mode = QueueMode::CompleteOthers,
                    PlayMode playMode = PlayMode::StopSameLayer);
    void stop();
    void stop(AnimationState& state);
    void rewind(AnimationState& state) { state.time_ = 0.0f; }
    bool isPlaying() const;
    std::size_t queued() const { return queue_.size(); }

    // Advances times and fades by dt, starts due queued states, writes the pose, then stops the
    // states that ran out. dt is game time; each state's speed scales it.
    void update(float dt);
    // Writes the blended pose of the states as they are, without moving time.
    void sample();

    // Re-resolves every track against the hierarchy as it is now. Rest poses already taken
    // are kept; parts seen for the first time give theirs now.
    void rebind();
    // Paths of tracks that found no part, as "clip: path".
    const std::vector<std::string>& missingParts() const { return missing_; }
    std::size_t boundParts() const { return channels_.size(); }

private:
    struct Channel {
        std::string path;
        Handle<GameObject> object;
        Vec3 restPosition{0.0f};
        Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 restScale{1.0f};
    };
    struct Binding {
        const ClipTrack* track;
        std::uint32_t channel;
    };
    struct Accum {
        Quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
        Vec3 position{0.0f};
        Vec3 scale{0.0f};
        float rotationWeight = 0.0f;
        float positionWeight = 0.0f;
        float scaleWeight = 0.0f;
    };
    struct Remaining {
        float rotation = 1.0f;
        float position = 1.0f;
        float scale = 1.0f;
    };
    struct Queued {
        AnimationState* state;
        PlayMode mode;
    };

    void bindState(std::size_t index);
    std::uint32_t channelFor(const std::string& path, GameObject& part);
    void stopOthers(AnimationState& keep, PlayMode mode, float fadeSeconds);
    bool layerBusy(int layer, const AnimationState* except) const;
    void startQueued();
    void addLayer(std::size_t first, std::size_t last);
    void writePose();

    Handle<GameObject> root_;
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<std::vector<Binding>> bindings_; // per state
    std::vector<Channel> channels_;
    std::map<std::string, std::uint32_t, std::less<>> channelByPath_;
    std::vector<std::string> missing_;
    std::deque<Queued> queue_;

    // Scratch of one sample, kept to avoid allocating every frame.
    std::vector<AnimationState*> order_;
    std::vector<Accum> layerAccum_;
    std::vector<Accum> total_;
    std::vector<Remaining> remaining_;
    std::vector<std::uint32_t> touched_;
    std::vector<std::uint8_t> touchedFlag_;
};

} // namespace engine
