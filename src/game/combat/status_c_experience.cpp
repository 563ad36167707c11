#include "engine/core/object.h"
#include "game/combat/player_records.h"
#include "game/combat/status_c.h"

namespace game {

void StatusC::gainEXP(int gain) {
    exp += gain;
    if (exp >= maxExp) {
        LevelUp(exp - maxExp);
    }
}

void StatusC::LevelUp(int remainingEXP) {
    level += 1;
    statusPoint += 5;
    exp = remainingEXP;
    maxExp = maxExp * 125 / 100;
    maxHealth += 20;
    health = maxHealth;
    maxMana += 10;
    mana = maxMana;
    // A large gain keeps levelling while the remainder reaches the new threshold.
    gainEXP(0);
    if (auto* skills = getComponent<SkillWindowC>()) {
        skills->LearnSkillByLevel(level);
    }
}

} // namespace game
