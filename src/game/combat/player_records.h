#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

// What the player animal carries: coins, items and equipment.
class InventoryC : public engine::Component {
public:
    int cash = 0;
    std::vector<int> itemSlot;
    std::vector<int> itemQuantity;
    std::vector<int> equipment;
    int weaponEquip = 0;
    int armorEquip = 0;
};

// The player's quest records.
class QuestStatC : public engine::Component {
public:
    std::vector<int> questProgress;
    std::vector<int> questSlot;
};

// The player's skills: the three shortcut skills and the learned ones.
class SkillWindowC : public engine::Component {
public:
    // A skill taught when the animal reaches a level.
    struct LearnSkillLV {
        int level = 1;
        int skillId = 1;
        static void describe(engine::RecordBuilder<LearnSkillLV>& r);
    };

    std::vector<int> skill = std::vector<int>(3, 0);
    std::vector<int> skillListSlot;
    std::vector<LearnSkillLV> learnSkill;
    // Where a learned skill is announced: a text (and the panel holding it) shown for a while.
    engine::Handle<engine::GameObject> announcePanel;
    engine::Handle<engine::Text> announceText;
    float announceSeconds = 3.0f;
    // Names by skill id for the announcement; "Skill <id>" past its end.
    std::vector<std::string> skillNames;
    // The last announcement, "" when none.
    std::string announcement;

    // Puts every skill of learnSkill due by level `lv` and not yet learned into the first free
    // (0) slot of skillListSlot, and announces it.
    void LearnSkillByLevel(int lv);

private:
    engine::Task Announce(std::string line);
};

} // namespace game
