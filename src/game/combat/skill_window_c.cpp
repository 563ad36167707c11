/*
 * Teaches skills by level and announces each new one. LearnSkillByLevel scans the whole table
 * rather than one level's entries, so a jump over several levels skips none, and starts an
 * Announce coroutine per skill. These coroutines share one text, one panel and the announcement
 * string, by which each tells whether it is still the latest.
 */
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/combat/player_records.h"

#include <algorithm>

namespace game {

void SkillWindowC::LearnSkillLV::describe(engine::RecordBuilder<LearnSkillLV>& r) {
    r.field("level", &LearnSkillLV::level).field("skillId", &LearnSkillLV::skillId);
}

void SkillWindowC::LearnSkillByLevel(int lv) {
    for (const auto& entry : learnSkill) {
        if (entry.level > lv) {
            continue;
        }
        if (std::find(skillListSlot.begin(), skillListSlot.end(), entry.skillId) !=
            skillListSlot.end()) {
            continue;
        }
        // This method does not grow the list, so the number of 0 entries limits how many skills
        // can still be learned.
        auto slot = std::find(skillListSlot.begin(), skillListSlot.end(), 0);
        if (slot == skillListSlot.end()) {
            engine::log(gameObject().name() + ": SkillWindowC: no free skill slot for skill " +
                        std::to_string(entry.skillId));
            continue;
        }
        *slot = entry.skillId;
        const auto id = static_cast<std::size_t>(entry.skillId);
        const std::string name =
            entry.skillId >= 0 && id < skillNames.size() && !skillNames[id].empty()
                ? skillNames[id]
                : "Skill " + std::to_string(entry.skillId);
        startCoroutine(Announce("New skill learned: " + name));
    }
}

// The line is taken by value so that the coroutine keeps its own copy to compare after the wait;
// the caller passes a temporary.
engine::Task SkillWindowC::Announce(std::string line) {
    engine::log(line);
    announcement = line;
    if (auto* text = announceText.get()) {
        text->text = line;
    }
    if (auto* panel = announcePanel.get()) {
        panel->setActive(true);
    }
    co_await engine::waitForSeconds(announceSeconds);
    // A later announcement owns the panel now.
    if (announcement != line) {
        co_return;
    }
    announcement.clear();
    if (auto* panel = announcePanel.get()) {
        panel->setActive(false);
    }
}

} // namespace game
