/*
 * Holds the quest table and hands out one quest's objectives, statement and set-up by number.
 * While the scene loads, the set-ups are decoded first and their names resolved in a deferred
 * step; after that, setQuest() copies an entry's objectives into fresh lists, and setupFor()
 * returns set-ups by reference.
 */
#include "game/quest/quests.h"

#include "engine/core/load_context.h"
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
        .field("targets", &AllQuests::targets)
        .field("setup", &AllQuests::setup);
}

bool Quests::setQuest(int questId) {
    // A negative number has no entry either.
    if (questId < 0 || static_cast<std::size_t>(questId) >= allQuests.size()) {
        engine::log("No further quests are added !");
        // Leaves before touching quest, targets or Amount, so they still describe the previous
        // selection.
        return false;
    }
    const AllQuests& entry = allQuests[static_cast<std::size_t>(questId)];
    quest = entry.statement;
    // New lists are made instead of refilling the old ones, so a holder of the earlier pointers
    // keeps its own lists. Copying also keeps the table's amounts intact while the driver counts
    // Amount down. Index i means the same objective in both lists.
    targets = std::make_shared<std::vector<std::string>>(entry.targets.size());
    Amount = std::make_shared<std::vector<int>>(entry.targets.size());
    for (std::size_t i = 0; i < entry.targets.size(); ++i) {
        (*targets)[i] = entry.targets[i].target;
        (*Amount)[i] = entry.targets[i].amount;
    }
    return true;
}

const QuestSetup& Quests::setupFor(int questId) const {
    static const QuestSetup none;
    if (questId < 0) {
        return none;
    }
    const auto q = static_cast<std::size_t>(questId);
    // With five entries, quest 4 gets its own set-up, and quest 5 and above share laterQuests.
    return q < allQuests.size() ? allQuests[q].setup : laterQuests;
}

void Quests::resolveSetups(engine::LoadContext& ctx) {
    const QuestSetupNames names{animalGroups, startPlaces, markerPoints};
    for (std::size_t i = 0; i < allQuests.size(); ++i) {
        // The field is updated before each resolve so that the load context points at the set-up
        // being worked on.
        ctx.field = "allQuests[" + std::to_string(i) + "].setup";
        resolve(allQuests[i].setup, names,
                "quest " + std::to_string(i) + " ('" + allQuests[i].name + "')", ctx);
    }
    ctx.field = "laterQuests";
    resolve(laterQuests, names, "the later quests' set-up", ctx);
}

PROWL_COMPONENT(Quests) {
    // The names a set-up uses may come later in the file, so they are looked up at its end.
    auto resolvedLater = [](auto member) {
        return [member](Quests& q, const nlohmann::json& j, engine::LoadContext& ctx) {
            engine::decode(j, q.*member, ctx);
            // Each of the two properties defers a pass over all set-ups, so a scene giving both
            // resolves everything twice; resolve() resets its results, which makes the repeat
            // harmless. The component is captured by reference and must stay at its address until
            // the deferred step runs.
            ctx.defer([&q](engine::LoadContext& c) { q.resolveSetups(c); });
        };
    };
    t.property("allQuests", resolvedLater(&Quests::allQuests))
        .property("laterQuests", resolvedLater(&Quests::laterQuests))
        .field("animalGroups", &Quests::animalGroups)
        .field("startPlaces", &Quests::startPlaces)
        .field("markerPoints", &Quests::markerPoints)
        .field("quest", &Quests::quest)
        .field("action", &Quests::action);
}

} // namespace game
