/*
 * Writes the level into the HUD label and, on a level-up, opens a notice that a coroutine closes
 * after noticeSeconds. Overlapping notices share one counter, and a coroutine closes the box only
 * if no later one has started.
 */
#include "game/hud/level_badge.h"

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

#include <string>

namespace game {

void LevelBadge::showLevel(int level, bool levelledUp) {
    if (auto* label = getComponent<engine::Text>()) {
        label->text = "Lv " + std::to_string(level);
    }
    if (!levelledUp) {
        return;
    }
    if (auto* box = notice.get()) {
        if (auto* text = box->getComponentInChildren<engine::Text>(true)) {
            text->text = "Level up! Level " + std::to_string(level);
        }
        box->setActive(true);
        startCoroutine(holdNotice());
    }
    if (auto* source = getComponent<engine::AudioSource>(); source && sound) {
        source->playOneShot(sound, 1.0f);
    }
}

// A second level-up while the notice shows keeps it up for its full time again.
engine::Task LevelBadge::holdNotice() {
    // Example: with 2.5 seconds set, level-ups at 0 s and 1 s take numbers 1 and 2. At 2.5 s the
    // first sees 2 and leaves the box; the second closes it at 3.5 s.
    const int mine = ++shownNotices_;
    co_await engine::waitForSeconds(noticeSeconds);
    if (mine == shownNotices_) {
        if (auto* box = notice.get()) {
            box->setActive(false);
        }
    }
}

PROWL_COMPONENT(LevelBadge) {
    t.field("notice", &LevelBadge::notice)
        .help("Shown for a moment at each level-up, its text set to the new level.")
        .field("sound", &LevelBadge::sound)
        .field("noticeSeconds", &LevelBadge::noticeSeconds)
        .atLeast(0.1);
}

} // namespace game
