#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "game/quest/quest_setup_table.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

// The level's quest table: one entry per quest number, filled in the scene.
class Quests : public engine::Component {
public:
    // One objective: `amount` of the scene objects named exactly `target`.
    struct Kill {
        std::string name;
        std::string target;
        int amount = 0;
        static void describe(engine::RecordBuilder<Kill>& r);
    };
    struct AllQuests {
        std::string name;
        std::string statement;
        bool kill = false;
        bool reach = false;
        bool eat = false;
        std::vector<Kill> targets;
        QuestSetup setup;
        static void describe(engine::RecordBuilder<AllQuests>& r);
    };

    std::vector<AllQuests> allQuests = std::vector<AllQuests>(5);
    // The selected quest's objectives. Shared with the level driver, which counts down Amount.
    std::shared_ptr<std::vector<std::string>> targets =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<int>> Amount = std::make_shared<std::vector<int>>();
    std::string quest;
    std::string action;
    // Set-up of the quests past the table's end.
    QuestSetup laterQuests;
    // The names set-ups use for the level driver's animal groups, start places and points.
    std::vector<AnimalGroupName> animalGroups;
    std::vector<std::string> startPlaces;
    std::vector<std::string> markerPoints;

    // Selects a quest; false (logged) when the table has no entry for it.
    bool setQuest(int questId);
    const std::shared_ptr<std::vector<std::string>>& getQuestTarget() const { return targets; }
    const std::shared_ptr<std::vector<int>>& getQuestTargetAmount() const { return Amount; }
    const std::string& getStatement() const { return quest; }
    // A negative number has no set-up: nothing is shown or moved.
    const QuestSetup& setupFor(int questId) const;
    // Once the scene is read: every set-up's names turned into the level driver's numbers.
    void resolveSetups(engine::LoadContext& ctx);
};

} // namespace game
