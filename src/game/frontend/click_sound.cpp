/*
 * Looks up the AudioSource on the screen's own object at each click; if there is none, it logs the
 * object and component names and plays nothing.
 */
#include "game/frontend/click_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace game {

void playClick(engine::Component& screen, const engine::AudioClipRef& clip, float volume) {
    auto* source = screen.gameObject().getComponent<engine::AudioSource>();
    if (!source) {
        engine::log(screen.gameObject().name() + ": " + screen.typeName() +
                    ": no AudioSource for the click sound");
        return;
    }
    source->playOneShot(clip, volume);
}

} // namespace game
