/*
 * Decodes a sound clip name from content JSON and checks it against the sound recipes, so an
 * unknown name is reported while loading.
 */
#include "engine/audio/audio_clip_ref.h"

#include "engine/audio/sound_recipes.h"
#include "engine/core/decode.h"
#include "engine/core/load_context.h"

#include <nlohmann/json.hpp>

namespace engine {

void AudioClipRef::decodeContent(const nlohmann::json& j, AudioClipRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.name.clear();
        return;
    }
    if (!j.is_string()) {
        ctx.fail("expected a sound clip name, got " + jsonKind(j));
    }
    std::string name = j.get<std::string>();
    // An empty string skips the lookup and leaves the reference unset, as null does.
    if (!name.empty() && !soundRecipes().contains(name)) {
        ctx.fail("unknown sound clip '" + name + "'");
    }
    out.name = std::move(name);
}

} // namespace engine
