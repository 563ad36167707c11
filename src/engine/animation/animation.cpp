/*
 * Plays named clips on an object by loading them on demand and handing playback to a ClipPlayer.
 * The scene fields only record names and defaults; the first call that needs clips goes through
 * ensureLoaded, which finds them in the world's ClipLibrary and adds them to the player as states.
 * Play, fade and stop calls by name go through lookup, which loads first and reports a missing
 * name. Changing the set or clip list after loading runs the load again, while tick and sample
 * drive the same player.
 */
#include "engine/animation/animation.h"

#include "engine/animation/clip_set.h"
#include "engine/core/load_work.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

ClipLibrary* Animation::library() const {
    return world().services().get<ClipLibrary>();
}

// Gathers the default set and each set named before a colon, so "birds:Fly" adds "birds". A set
// named twice is passed to warm twice.
void Animation::prepareLoad(LoadWork& work) {
    ClipLibrary* clips = library();
    if (clips == nullptr) {
        return;
    }
    std::vector<std::string> sets{clipSet_};
    for (const std::string& entry : clipNames_) {
        if (const auto colon = entry.find(':'); colon != std::string::npos) {
            sets.push_back(entry.substr(0, colon));
        }
    }
    // Each set is read once and kept by the library; the first load reads it on a worker.
    for (const std::string& set : sets) {
        if (!set.empty()) {
            clips->warm(work, set);
        }
    }
}

void Animation::ensureLoaded() {
    if (loaded_) {
        return;
    }
    // Set before the work, so a load that finds no library or no clip is not tried again on every
    // call; only reload clears it.
    loaded_ = true;
    player_.setRoot(gameObject());
    if (clipSet_.empty() && clipNames_.empty()) {
        return;
    }
    auto addFrom = [this](const std::string& setName, const std::string& clipName) {
        ClipLibrary* clips = library();
        if (clips == nullptr) {
            log(gameObject().path() + ": Animation has no clip library in its world");
            return;
        }
        auto set = setName.empty() ? nullptr : clips->get(setName);
        if (!set) {
            log(gameObject().path() + ": Animation clip set '" + setName + "' is not available");
            return;
        }
        // No clip name means the whole set, each state taking the name the set lists it under.
        if (clipName.empty()) {
            for (const auto& [name, clip] : set->clips) {
                player_.addState(name, clip, wrapMode_);
            }
        } else if (auto clip = set->find(clipName)) {
            player_.addState(clipName, clip, wrapMode_);
        } else {
            log(gameObject().path() + ": clip set '" + setName + "' has no clip '" + clipName +
                "'");
        }
    };
    if (clipNames_.empty()) {
        addFrom(clipSet_, {});
    }
    for (const std::string& entry : clipNames_) {
        const auto colon = entry.find(':');
        if (colon == std::string::npos) {
            addFrom(clipSet_, entry);
        } else {
            // With "birds:Fly" the colon is at index 5: the set is "birds" and the state is named
            // "Fly", without the prefix, so play must be given "Fly".
            addFrom(entry.substr(0, colon), entry.substr(colon + 1));
        }
    }
}

// Const so that isPlaying can use it, although the first use may load clips; hence the cast, and
// reported_ being mutable.
AnimationState* Animation::lookup(std::string_view name) const {
    auto* self = const_cast<Animation*>(this);
    self->ensureLoaded();
    if (AnimationState* s = self->player_.find(name)) {
        return s;
    }
    // The set compares with std::less<>, so a string_view is looked up without building a string;
    // only the first miss of a name copies it.
    if (reported_.find(name) == reported_.end()) {
        reported_.emplace(name);
        log(gameObject().path() + ": Animation has no clip '" + std::string(name) + "'");
    }
    return nullptr;
}

bool Animation::play(std::string_view name, PlayMode mode) {
    AnimationState* s = lookup(name);
    if (s) {
        player_.play(*s, mode);
    }
    return s != nullptr;
}

bool Animation::play() {
    return play(defaultClip_);
}

bool Animation::crossFade(std::string_view name, float fadeLength, PlayMode mode) {
    AnimationState* s = lookup(name);
    if (s) {
        player_.crossFade(*s, fadeLength, mode);
    }
    return s != nullptr;
}

bool Animation::blend(std::string_view name, float targetWeight, float fadeLength) {
    AnimationState* s = lookup(name);
    if (s) {
        player_.blend(*s, targetWeight, fadeLength);
    }
    return s != nullptr;
}

bool Animation::playQueued(std::string_view name, QueueMode queue, PlayMode mode) {
    AnimationState* s = lookup(name);
    if (s) {
        player_.playQueued(*s, queue, mode);
    }
    return s != nullptr;
}

void Animation::stop() {
    ensureLoaded();
    player_.stop();
}

void Animation::stop(std::string_view name) {
    if (AnimationState* s = lookup(name)) {
        player_.stop(*s);
    }
}

void Animation::rewind(std::string_view name) {
    if (AnimationState* s = lookup(name)) {
        player_.rewind(*s);
    }
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = lookup(name);
    return s && s->enabled();
}

bool Animation::isPlaying() const {
    const_cast<Animation*>(this)->ensureLoaded();
    return player_.isPlaying();
}

AnimationState& Animation::operator[](std::string_view name) {
    if (AnimationState* s = lookup(name)) {
        return *s;
    }
    // A fresh spare each time, so what one caller set never shows up for another.
    static const auto empty = std::make_shared<const AnimationClip>();
    // Replacing the spare destroys the one before, so a reference returned for an unknown name is
    // good only until the next unknown name is asked for.
    spare_ = std::make_unique<AnimationState>(std::string(name), empty, WrapMode::Once);
    return *spare_;
}

// Asks the player directly, so a missing name gives null without a log line, unlike lookup.
AnimationState* Animation::state(std::string_view name) {
    ensureLoaded();
    return player_.find(name);
}

const std::vector<std::unique_ptr<AnimationState>>& Animation::states() {
    ensureLoaded();
    return player_.states();
}

std::size_t Animation::clipCount() {
    return states().size();
}

AnimationState& Animation::addClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    ensureLoaded();
    // The clip is read here, so it must not be null when no name is given.
    if (name.empty()) {
        name = clip->name;
    }
    // Forgetting an earlier report lets a later miss of this name be logged again.
    reported_.erase(name);
    return player_.addState(std::move(name), std::move(clip), wrapMode_);
}

void Animation::setClipSet(std::string set) {
    clipSet_ = std::move(set);
    reload();
}

void Animation::setClipNames(std::vector<std::string> clips) {
    clipNames_ = std::move(clips);
    reload();
}

void Animation::reload() {
    // Before the first load there is nothing to redo: ensureLoaded reads the new fields when it
    // first runs, so setting several in a row loads nothing.
    if (loaded_) {
        player_.stop();
        loaded_ = false;
        ensureLoaded();
    }
}

void Animation::setWrapMode(WrapMode mode) {
    wrapMode_ = mode;
    // Updates the states made so far; those added later get wrapMode_ through addState.
    for (const auto& s : player_.states()) {
        if (s->clip().wrapMode == WrapMode::Default) {
            s->setWrapMode(mode);
        }
    }
}

void Animation::tick(float dt) {
    ensureLoaded();
    player_.update(dt);
}

void Animation::sample() {
    ensureLoaded();
    player_.sample();
}

void Animation::rebind() {
    if (!loaded_) {
        // Loading binds every clip against the parts as they are now: binding them all again
        // at once would only repeat it (a rig's parts made at activation come here first).
        ensureLoaded();
        return;
    }
    player_.rebind();
}

ClipPlayer& Animation::player() {
    ensureLoaded();
    return player_;
}

void Animation::awake() {
    ensureLoaded();
}

void Animation::onEnable() {
    // The isPlaying check loads the clips if need be, and keeps a running clip from being started
    // again when the component is enabled.
    if (playAutomatically_ && !defaultClip_.empty() && !isPlaying()) {
        play();
    }
}

PROWL_COMPONENT(Animation) {
    t.property("clipSet",
               [](Animation& a, const nlohmann::json& j, LoadContext& ctx) {
                   std::string v;
                   decode(j, v, ctx);
                   a.setClipSet(std::move(v));
               })
        .getter(&Animation::clipSet)
        .property("clips",
                  [](Animation& a, const nlohmann::json& j, LoadContext& ctx) {
                      std::vector<std::string> v;
                      decode(j, v, ctx);
                      a.setClipNames(std::move(v));
                  })
        .getter(&Animation::clipNames)
        .property("clip",
                  [](Animation& a, const nlohmann::json& j, LoadContext& ctx) {
                      std::string v;
                      decode(j, v, ctx);
                      a.setClip(std::move(v));
                  })
        .getter(&Animation::clip)
        .names("clip")
        .property("playAutomatically",
                  [](Animation& a, const nlohmann::json& j, LoadContext& ctx) {
                      bool v = true;
                      decode(j, v, ctx);
                      a.setPlayAutomatically(v);
                  })
        .getter(&Animation::playAutomatically)
        .property("wrapMode",
                  [](Animation& a, const nlohmann::json& j, LoadContext& ctx) {
                      WrapMode v = WrapMode::Default;
                      // EnumNames has no "Clamp" entry, so the word becomes Once before decode
                      // could see it; other values go to decode.
                      if (j.is_string() && j.get<std::string>() == "Clamp") {
                          v = WrapMode::Once;
                      } else {
                          decode(j, v, ctx);
                      }
                      a.setWrapMode(v);
                  })
        .getter(&Animation::wrapMode)
        .op("Play", &Animation::playClip)
        .op("CrossFade", &Animation::crossFadeClip)
        .op("Stop", &Animation::stopAll);
}

} // namespace engine
