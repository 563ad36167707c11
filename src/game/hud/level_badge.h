#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

namespace game {

// The player animal's level on the HUD ("Lv 3"), and a notice with a sound when it goes up.
class LevelBadge : public engine::Component {
public:
    engine::Handle<engine::GameObject> notice;
    engine::AudioClipRef sound = "coin";
    float noticeSeconds = 2.5f;

    // The level reached; a level-up also shows the notice and plays the sound.
    void showLevel(int level, bool levelledUp);

private:
    engine::Task holdNotice();
    int shownNotices_ = 0;
};

} // namespace game
