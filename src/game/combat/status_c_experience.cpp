#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/combat/player_records.h"
#include "game/combat/status_c.h"
#include "game/hud/level_badge.h"

#include <algorithm>
#include <limits>

namespace game {

void StatusC::gainEXP(int gain) {
    const long long sum = static_cast<long long>(exp) + gain;
    exp = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
    levelUpWhileReached();
}

void StatusC::LevelUp(int remainingEXP) {
    raiseLevel(remainingEXP);
    levelUpWhileReached();
}

void StatusC::raiseLevel(int remainingEXP) {
    level += 1;
    statusPoint += 5;
    exp = remainingEXP;
    maxExp = maxExp * 125 / 100;
    maxHealth += 20;
    health = maxHealth;
    maxMana += 10;
    mana = maxMana;
}

// A loop, not the level-ups calling each other: a large gain over a small threshold runs to
// millions of levels. A threshold below 1 (set at run time, past the load check) would never
// stop, so it ends the chain.
void StatusC::levelUpWhileReached() {
    const int before = level;
    while (maxExp >= 1 && exp >= maxExp) {
        raiseLevel(exp - maxExp);
    }
    if (level == before) {
        return;
    }
    if (auto* skills = getComponent<SkillWindowC>()) {
        skills->LearnSkillByLevel(level);
    }
    // The player's own level-ups are shown; an opening cutscene tags it "Dragable" for a while.
    const auto& self = gameObject();
    if (self.compareTag("Player") || self.compareTag("Dragable")) {
        engine::log(self.name() + " reached level " + std::to_string(level));
        if (auto* badge = world().findObjectOfType<LevelBadge>()) {
            badge->showLevel(level, true);
        }
    }
}

} // namespace game
