/*
 * Stateless helpers for a model's animation, voice and attached effects. They treat something
 * missing as a normal case: a null model, unset clip or unset template gives null, zero, identity
 * or an empty handle, or does nothing, so callers can pass on optional settings unchecked.
 */
#include "game/combat/model_clips.h"

#include "engine/animation/legacy_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

#include <nlohmann/json.hpp>

namespace game {

engine::Animation* legacyClips(engine::GameObject* model) {
    if (!model) {
        return nullptr;
    }
    // A player on the model itself takes precedence over those below it.
    if (auto* clips = model->getComponent<engine::Animation>()) {
        return clips;
    }
    return model->getComponentInChildren<engine::Animation>(true);
}

engine::Animator* stateMachine(engine::GameObject* model) {
    if (!model) {
        return nullptr;
    }
    if (auto* machine = model->getComponent<engine::Animator>()) {
        return machine;
    }
    return model->getComponentInChildren<engine::Animator>(true);
}

float clipLength(engine::GameObject* model, std::string_view clip) {
    auto* clips = legacyClips(model);
    if (!clips || clip.empty()) {
        return 0.0f;
    }
    auto* state = clips->state(clip);
    return state ? state->length() : 0.0f;
}

void playVoice(engine::GameObject& object, const engine::AudioClipRef& clip) {
    if (!clip) {
        return;
    }
    auto* source = object.getComponent<engine::AudioSource>();
    if (!source) {
        source = &object.addComponent<engine::AudioSource>();
        // These settings go only to a source created here; one the object already has keeps its
        // own.
        source->playOnAwake = false;
        source->spatial = true;
        source->minDistance = 4.0f;
        source->maxDistance = 80.0f;
    }
    source->playOneShot(clip);
}

engine::Quat templateRotation(const engine::TemplateRef& tmpl) {
    if (!tmpl) {
        return engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const auto& data = tmpl.target->data;
    auto it = data.find("rotation");
    // Anything but an array of exactly three entries counts as no rotation.
    if (it == data.end() || !it->is_array() || it->size() != 3) {
        return engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    engine::Vec3 degrees{0.0f};
    for (int i = 0; i < 3; ++i) {
        // An entry that is not a number leaves its axis at 0, so [0, "x", 90] becomes (0, 0, 90)
        // degrees.
        if ((*it)[static_cast<std::size_t>(i)].is_number()) {
            degrees[i] = (*it)[static_cast<std::size_t>(i)].get<float>();
        }
    }
    return engine::eulerDegrees(degrees);
}

engine::Handle<engine::GameObject> attachEffect(engine::GameObject& object,
                                                const engine::TemplateRef& tmpl,
                                                const engine::Quat& rotation) {
    if (!tmpl) {
        return {};
    }
    // The object's transform is passed as the parent, which attaches the copy to it.
    auto* effect = object.world().instantiate(tmpl, object.transform().position(), rotation,
                                              &object.transform());
    return effect ? effect->handle() : engine::Handle<engine::GameObject>();
}

void removeEffect(engine::World& world, engine::Handle<engine::GameObject>& effect) {
    if (auto* e = effect.get()) {
        world.destroy(*e);
    }
    // Clears the caller's own handle, taken by reference, so a second call finds nothing to
    // destroy.
    effect = {};
}

} // namespace game
