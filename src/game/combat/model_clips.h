#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template_ref.h"

#include <string>
#include <string_view>

namespace engine {
class Animation;
class Animator;
class GameObject;
class World;
} // namespace engine

namespace game {

// The legacy clip player of a model: on the model itself or the first one below it.
engine::Animation* legacyClips(engine::GameObject* model);
// The state machine of a model, found the same way.
engine::Animator* stateMachine(engine::GameObject* model);

// Length of a clip of a model in seconds; 0 when the model has no such clip.
float clipLength(engine::GameObject* model, std::string_view clip);

// Plays a sound once on the object's sound source, adding a silent-until-asked source when the
// object has none. An unset clip plays nothing.
void playVoice(engine::GameObject& object, const engine::AudioClipRef& clip);

// The rotation a template gives its own root ("rotation" in its file), identity when it has none.
engine::Quat templateRotation(const engine::TemplateRef& tmpl);

// A copy of `tmpl` at `object`'s position, with `rotation`, attached to `object`; an empty handle
// when the template is unset.
engine::Handle<engine::GameObject> attachEffect(engine::GameObject& object,
                                                const engine::TemplateRef& tmpl,
                                                const engine::Quat& rotation);
void removeEffect(engine::World& world, engine::Handle<engine::GameObject>& effect);

} // namespace game
