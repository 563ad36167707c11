/*
 * Blends the clips of a set of states and writes the result to the parts below a root object.
 * Bindings tie the tracks of a state to channels; a channel is shared by the states that move the
 * same path and holds the part and its rest pose. update() advances fades and times, starts queued
 * states, then samples from the highest layer down, each layer taking from the weight left over
 * and the rest pose filling what remains. bindings_ runs parallel to states_, with index_ linking
 * the two. Tracks are bound only once a root is set.
 */
#include "engine/animation/clip_player.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ClipPlayer::setRoot(GameObject& root) {
    root_ = root.handle();
    rebind();
}

// A state of the same name is replaced in its slot, so indices and bindings_ stay aligned.
// References to the replaced state become invalid; those to other states survive growth of
// states_, since each lives behind its own pointer.
AnimationState& ClipPlayer::addState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                     WrapMode fallbackWrap) {
    // `name` is copied and not moved because find() needs it below.
    auto state = std::make_unique<AnimationState>(name, std::move(clip), fallbackWrap);
    std::size_t index = states_.size();
    if (AnimationState* old = find(name)) {
        index = old->index_;
        // The queue holds raw pointers, so entries for the old state must go before it is
        // destroyed.
        std::erase_if(queue_, [old](const Queued& q) { return q.state == old; });
        states_[index] = std::move(state);
    } else {
        states_.push_back(std::move(state));
        bindings_.emplace_back();
    }
    states_[index]->index_ = index;
    bindState(index);
    return *states_[index];
}

AnimationState* ClipPlayer::find(std::string_view name) {
    for (auto& s : states_) {
        if (s->name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

const AnimationState* ClipPlayer::find(std::string_view name) const {
    return const_cast<ClipPlayer*>(this)->find(name);
}

// Gives the one channel of a path, so that states moving the same part blend together. The rest
// pose is read only when the channel is made: at a later bind the part may already hold an
// animated pose, and relative clips would then build on that.
std::uint32_t ClipPlayer::channelFor(const std::string& path, GameObject& part) {
    if (auto it = channelByPath_.find(path); it != channelByPath_.end()) {
        channels_[it->second].object = part.handle();
        return it->second;
    }
    Channel c;
    c.path = path;
    c.object = part.handle();
    const Transform& t = part.transform();
    c.restPosition = t.localPosition();
    c.restRotation = t.localRotation();
    c.restScale = t.localScale();
    const auto index = static_cast<std::uint32_t>(channels_.size());
    channels_.push_back(std::move(c));
    channelByPath_.emplace(path, index);
    return index;
}

// Bindings point into the tracks of the state's clip, so they must be rebuilt when the state in
// this slot is replaced. A track without a part is noted and skipped while the rest of the clip
// still plays.
void ClipPlayer::bindState(std::size_t index) {
    auto& out = bindings_[index];
    out.clear();
    GameObject* root = root_.get();
    if (!root) {
        return;
    }
    const AnimationClip& clip = states_[index]->clip();
    for (const ClipTrack& track : clip.tracks) {
        Transform* part =
            track.path.empty() ? &root->transform() : root->transform().find(track.path);
        if (!part) {
            missing_.push_back(clip.name + ": " + track.path);
            log(root->path() + ": clip '" + clip.name + "' has no part '" + track.path + "'");
            continue;
        }
        out.push_back({&track, channelFor(track.path, part->gameObject())});
    }
}

// Channels keep their indices and rest poses and only let go of their objects. One whose path is
// not found again has no part, and writePose() passes over it.
void ClipPlayer::rebind() {
    missing_.clear();
    for (auto& c : channels_) {
        c.object.reset();
    }
    for (std::size_t i = 0; i < states_.size(); ++i) {
        bindState(i);
    }
}

void ClipPlayer::stopOthers(AnimationState& keep, PlayMode mode, float fadeSeconds) {
    for (auto& s : states_) {
        if (s.get() == &keep || !s->enabled_) {
            continue;
        }
        if (mode == PlayMode::StopSameLayer && s->layer_ != keep.layer_) {
            continue;
        }
        if (fadeSeconds > 0.0f) {
            s->fadeTo(0.0f, fadeSeconds, true);
        } else {
            stop(*s);
        }
    }
}

void ClipPlayer::play(AnimationState& state, PlayMode mode) {
    stopOthers(state, mode, 0.0f);
    // A running state goes on from where it is. To restart one, stop it first, as playQueued()
    // does.
    if (!state.enabled_) {
        state.time_ = 0.0f;
    }
    state.enabled_ = true;
    state.ending_ = false;
    state.setWeight(1.0f);
    state.stopWhenFaded_ = false;
}

void ClipPlayer::crossFade(AnimationState& state, float seconds, PlayMode mode) {
    if (seconds <= 0.0f) {
        play(state, mode);
        return;
    }
    // stop() leaves weight_ as it was, so a stopped state has to be set to 0 to fade in from
    // nothing. One still running, perhaps fading out, turns round from its present weight.
    if (!state.enabled_) {
        state.enabled_ = true;
        state.time_ = 0.0f;
        state.weight_ = 0.0f;
    }
    state.ending_ = false;
    state.fadeTo(1.0f, seconds, false);
    stopOthers(state, mode, seconds);
}

// Fades one state and leaves the others as they are. Weights above 1 are let through, since
// addLayer() scales down a layer that sums to more than 1.
void ClipPlayer::blend(AnimationState& state, float targetWeight, float seconds) {
    if (!state.enabled_) {
        state.enabled_ = true;
        state.time_ = 0.0f;
        state.weight_ = 0.0f;
    }
    state.ending_ = false;
    state.fadeTo(targetWeight < 0.0f ? 0.0f : targetWeight, seconds, false);
}

// Other modes than PlayNow wait until the state's layer is free, which may be at once. A looping
// state on that layer holds the queue until something stops it.
void ClipPlayer::playQueued(AnimationState& state, QueueMode mode, PlayMode playMode) {
    if (mode == QueueMode::PlayNow) {
        stop(state);
        play(state, playMode);
        return;
    }
    queue_.push_back({&state, playMode});
    startQueued();
}

// The queue is emptied too, or the next update would start what was waiting. Parts do not return
// to rest; they keep the pose last written.
void ClipPlayer::stop() {
    queue_.clear();
    for (auto& s : states_) {
        stop(*s);
    }
}

void ClipPlayer::stop(AnimationState& state) {
    state.enabled_ = false;
    state.ending_ = false;
    state.time_ = 0.0f;
    state.fadeRate_ = 0.0f;
    state.stopWhenFaded_ = false;
}

bool ClipPlayer::isPlaying() const {
    for (const auto& s : states_) {
        if (s->enabled_) {
            return true;
        }
    }
    return false;
}

// An ending state does not count, so a queued one can start in the very update in which a Once
// clip runs out.
bool ClipPlayer::layerBusy(int layer, const AnimationState* except) const {
    for (const auto& s : states_) {
        if (s.get() != except && s->enabled_ && !s->ending_ && s->layer_ == layer) {
            return true;
        }
    }
    return false;
}

void ClipPlayer::startQueued() {
    // One queued state per layer at a time, in the order they were queued.
    for (auto it = queue_.begin(); it != queue_.end();) {
        AnimationState& s = *it->state;
        if (layerBusy(s.layer_, nullptr)) {
            ++it;
            continue;
        }
        const PlayMode mode = it->mode;
        // The scan starts over after each start because play() may have stopped states on other
        // layers and so freed an entry passed over before. Each round removes an entry, so the
        // loop ends.
        it = queue_.erase(it);
        // Makes play() begin at time 0 even when this same state has just ended and is still
        // enabled.
        stop(s);
        play(s, mode);
        it = queue_.begin();
    }
}

void ClipPlayer::update(float dt) {
    for (auto& p : states_) {
        AnimationState& s = *p;
        if (!s.enabled_) {
            continue;
        }
        if (s.fadeRate_ > 0.0f) {
            const float step = s.fadeRate_ * dt;
            // Lands on the target when it is within one step, so the weight cannot swing around
            // it: from 0.9 towards 1 at a rate of 4 and dt 0.05 the step is 0.2, and the weight
            // becomes exactly 1.
            if (std::fabs(s.targetWeight_ - s.weight_) <= step) {
                s.weight_ = s.targetWeight_;
                s.fadeRate_ = 0.0f;
            } else {
                s.weight_ += s.targetWeight_ > s.weight_ ? step : -step;
            }
        }
        // Without stopWhenFaded_ a state at weight 0 runs on unseen and keeps its time moving.
        if (s.stopWhenFaded_ && s.fadeRate_ == 0.0f && s.weight_ <= 0.0f) {
            stop(s);
            continue;
        }
        s.time_ += dt * s.speed_;
        // A Once clip ends at its length going forward and at 0 going backward. The clamp puts it
        // on its end, and ending_ keeps it enabled so that sample() can still write that pose,
        // unless a queued state takes over first.
        if (s.wrap_ == WrapMode::Once &&
            ((s.speed_ >= 0.0f && s.time_ >= s.length()) || (s.speed_ < 0.0f && s.time_ <= 0.0f))) {
            s.time_ = std::clamp(s.time_, 0.0f, s.length());
            s.ending_ = true;
        }
    }
    // Comes before sample() so that a state started now is in this frame's pose. play() clears
    // ending_, so a state queued after itself is not stopped by the loop below.
    startQueued();
    sample();
    for (auto& p : states_) {
        if (p->ending_) {
            stop(*p);
        }
    }
}

void ClipPlayer::sample() {
    const std::size_t n = channels_.size();
    if (n == 0) {
        return;
    }
    layerAccum_.assign(n, Accum{});
    total_.assign(n, Accum{});
    remaining_.assign(n, Remaining{});
    touchedFlag_.assign(n, 0);

    order_.clear();
    for (auto& s : states_) {
        if (s->enabled_ && s->weight_ > 0.0f) {
            order_.push_back(s.get());
        }
    }
    // Higher layers claim weight before lower ones. Sorting also puts the states of a layer next
    // to each other, which the grouping below needs.
    std::stable_sort(
        order_.begin(), order_.end(),
        [](const AnimationState* a, const AnimationState* b) { return a->layer_ > b->layer_; });
    for (std::size_t first = 0; first < order_.size();) {
        std::size_t last = first + 1;
        while (last < order_.size() && order_[last]->layer_ == order_[first]->layer_) {
            ++last;
        }
        addLayer(first, last);
        first = last;
    }
    writePose();
}

// Sums the states from `first` up to but not including `last`, all on one layer, per channel, then
// merges the sums into total_. Rotation, position and scale are weighed separately because a track
// may have keys for only some of them.
void ClipPlayer::addLayer(std::size_t first, std::size_t last) {
    touched_.clear();
    for (std::size_t i = first; i < last; ++i) {
        const AnimationState& s = *order_[i];
        const float w = s.weight_;
        const float t = s.sampleTime();
        // The keys of a relative clip are offsets from the rest pose: with rest x 2, a key of 0.5
        // puts the part at 2.5, otherwise at 0.5.
        const bool relative = s.clip().relativeToRest;
        for (const Binding& b : bindings_[s.index_]) {
            const Channel& ch = channels_[b.channel];
            Accum& a = layerAccum_[b.channel];
            if (!touchedFlag_[b.channel]) {
                touchedFlag_[b.channel] = 1;
                touched_.push_back(b.channel);
            }
            const ClipTrack& track = *b.track;
            if (!track.rotation.empty()) {
                Quat q = sampleRotation(track.rotation, t);
                if (relative) {
                    q = ch.restRotation * q;
                }
                // Sum quaternions on one side of the rest pose so opposite signs do not cancel.
                if (glm::dot(q, ch.restRotation) < 0.0f) {
                    q = -q;
                }
                // A plain weighted sum, no longer of unit length; writePose() normalises it.
                a.rotation = a.rotation + q * w;
                a.rotationWeight += w;
            }
            if (!track.position.empty()) {
                Vec3 p = sampleVector(track.position, t);
                a.position += w * (relative ? ch.restPosition + p : p);
                a.positionWeight += w;
            }
            if (!track.scale.empty()) {
                Vec3 sc = sampleVector(track.scale, t);
                a.scale += w * (relative ? ch.restScale * sc : sc);
                a.scaleWeight += w;
            }
        }
    }
    // A layer takes what it weighs (at most all) of what the layers above left over.
    for (std::uint32_t c : touched_) {
        Accum& a = layerAccum_[c];
        Accum& total = total_[c];
        Remaining& rem = remaining_[c];
        auto take = [](float layerWeight, float& remaining) {
            if (layerWeight <= 0.0f || remaining <= 0.0f) {
                return 0.0f;
            }
            // The sums already contain their weights, so k is what was left, divided by the
            // layer's weight only if that is above 1. A top layer weighing 0.25 gets k = 1 and
            // leaves 0.75. A layer below it weighing 1.5 gets k = 0.75 / 1.5 = 0.5, so it
            // contributes 0.75 and leaves 0.
            const float k = remaining * (layerWeight > 1.0f ? 1.0f / layerWeight : 1.0f);
            remaining -= remaining * std::min(layerWeight, 1.0f);
            return k;
        };
        if (const float k = take(a.rotationWeight, rem.rotation); k > 0.0f) {
            total.rotation = total.rotation + a.rotation * k;
            // Serves as a flag here: writePose() only asks whether it is above 0.
            total.rotationWeight = 1.0f;
        }
        if (const float k = take(a.positionWeight, rem.position); k > 0.0f) {
            total.position += a.position * k;
            total.positionWeight = 1.0f;
        }
        if (const float k = take(a.scaleWeight, rem.scale); k > 0.0f) {
            total.scale += a.scale * k;
            total.scaleWeight = 1.0f;
        }
        // The next layer adds into the same arrays, so the channels used by this one are reset,
        // and only those need it.
        a = Accum{};
        touchedFlag_[c] = 0;
    }
}

void ClipPlayer::writePose() {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const Accum& total = total_[c];
        // A channel that got no weight is not written, so its part keeps its transform, even one
        // set by other code.
        if (total.rotationWeight == 0.0f && total.positionWeight == 0.0f &&
            total.scaleWeight == 0.0f) {
            continue;
        }
        // Null when the part is gone or when rebind() did not find its path.
        GameObject* part = channels_[c].object.get();
        if (!part) {
            continue;
        }
        const Channel& ch = channels_[c];
        const Remaining& rem = remaining_[c];
        Transform& t = part->transform();
        // Whatever weight no layer claimed goes to the rest pose.
        if (total.rotationWeight > 0.0f) {
            const Quat q = total.rotation + ch.restRotation * rem.rotation;
            const float len = glm::length(q);
            // Rotations that nearly cancel leave no usable direction, and dividing by such a
            // length would blow up, so the part keeps its rotation.
            if (len > 1e-6f) {
                t.setLocalRotation(q / len);
            }
        }
        // A single state of weight 0.3 that moves x from rest 0 to 10 leaves 0.7 for the rest
        // pose, and the part lands at 0.3 * 10 + 0.7 * 0 = 3.
        if (total.positionWeight > 0.0f) {
            t.setLocalPosition(total.position + ch.restPosition * rem.position);
        }
        if (total.scaleWeight > 0.0f) {
            t.setLocalScale(total.scale + ch.restScale * rem.scale);
        }
    }
}

} // namespace engine
