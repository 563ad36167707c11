#pragma once

#include "engine/animation/clip_player.h"
#include "engine/core/component.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ClipLibrary;

// Named clips played on the parts below this object. Scene fields: "clipSet" (a clip set of
// content/models/clips), "clips" (which of its clips; all when empty; "set:Clip" borrows one
// from another set), "clip" (the default clip), "playAutomatically", "wrapMode". Time moves in
// AnimationSystem after the frame's updates. An unknown clip name is logged once and ignored.
class Animation : public Component {
public:
    bool play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // The default clip.
    bool play();
    bool crossFade(std::string_view name, float fadeLength = 0.3f,
                   PlayMode mode = PlayMode::StopSameLayer);
    bool blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    bool playQueued(std::string_view name, QueueMode queue = QueueMode::CompleteOthers,
                    PlayMode mode = PlayMode::StopSameLayer);
    void stop();
    void stop(std::string_view name);
    void rewind(std::string_view name);
    bool isPlaying(std::string_view name) const;
    bool isPlaying() const;

    // The state of a clip; an unknown name gives a spare state whose changes go nowhere.
    AnimationState& operator[](std::string_view name);
    AnimationState* state(std::string_view name);
    const std::vector<std::unique_ptr<AnimationState>>& states();
    std::size_t clipCount();

    // Adds (or replaces) a clip made in code under its own name or `name`.
    AnimationState& addClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    // Both reload the clips when they were loaded already.
    void setClipSet(std::string set);
    void setClipNames(std::vector<std::string> clips);
    const std::string& clipSet() const { return clipSet_; }
    const std::vector<std::string>& clipNames() const { return clipNames_; }
    const std::string& clip() const { return defaultClip_; }
    void setClip(std::string name) { defaultClip_ = std::move(name); }
    bool playAutomatically() const { return playAutomatically_; }
    void setPlayAutomatically(bool on) { playAutomatically_ = on; }
    WrapMode wrapMode() const { return wrapMode_; }
    // Applies to every clip whose own wrap mode is Default.
    void setWrapMode(WrapMode mode);

    // Moves time on and writes the pose (AnimationSystem calls it).
    void tick(float dt);
    // Game time not yet stepped, for an object the AnimationSystem steps every few frames.
    void gather(float dt) { gathered_ += dt; }
    float takeGathered() { return std::exchange(gathered_, 0.0f); }
    float gathered() const { return gathered_; }
    // Writes the current pose without moving time.
    void sample();
    // After parts were added, renamed or moved.
    void rebind();
    ClipPlayer& player();

    void awake() override;
    void onEnable() override;
    void prepareLoad(LoadWork& work) override;

    // Operations for scene wiring: one argument each.
    void playClip(std::string name) { play(name); }
    void crossFadeClip(std::string name) { crossFade(name); }
    void stopAll() { stop(); }

private:
    void ensureLoaded();
    void reload();
    AnimationState* lookup(std::string_view name) const;
    ClipLibrary* library() const;

    std::string clipSet_;
    std::vector<std::string> clipNames_;
    std::string defaultClip_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;

    bool loaded_ = false;
    ClipPlayer player_;
    mutable std::set<std::string, std::less<>> reported_;
    std::unique_ptr<AnimationState> spare_;
    float gathered_ = 0.0f;
};

} // namespace engine
