#include "game/quest/quests.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

void Quests::Kill::describe(engine::RecordBuilder<Kill>& r) {
    r.field("name", &Kill::name).field("target", &Kill::target).field("amount", &Kill::amount);
}

void Quests::AllQuests::describe(engine::RecordBuilder<AllQuests>& r) {
    r.field("name", &AllQuests::name)
        .field("statement", &AllQuests::statement)
        .field("kill", &AllQuests::kill)
        .field("reach", &AllQuests::reach)
        .field("eat", &AllQuests::eat)
        .field("targets", &AllQuests::targets);
}

bool Quests::setQuest(int questId) {
    // A negative number has no entry either.
    if (questId < 0 || static_cast<std::size_t>(questId) >= allQuests.size()) {
        engine::log("No further quests are added !");
        return false;
    }
    const AllQuests& entry = allQuests[static_cast<std::size_t>(questId)];
    quest = entry.statement;
    targets = std::make_shared<std::vector<std::string>>(entry.targets.size());
    Amount = std::make_shared<std::vector<int>>(entry.targets.size());
    for (std::size_t i = 0; i < entry.targets.size(); ++i) {
        (*targets)[i] = entry.targets[i].target;
        (*Amount)[i] = entry.targets[i].amount;
    }
    return true;
}

PROWL_COMPONENT(Quests) {
    t.field("allQuests", &Quests::allQuests)
        .field("quest", &Quests::quest)
        .field("action", &Quests::action);
}

} // namespace game
