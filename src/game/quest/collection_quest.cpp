/*
 * Lays a trail of pieces one at a time, with the quest arrow pointing at the current one.
 * StartQuest() starts a coroutine that lays the first piece after a second, and each gotOne()
 * removes the piece it is given and lays the next. counter links them: it is the index of the next
 * position to fill.
 */
#include "game/quest/collection_quest.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/quest/quest_manager.h"
#include "game/state/require.h"

namespace game {

void CollectionQuest::StartQuest() {
    startCoroutine(startTrail());
}

engine::Task CollectionQuest::startTrail() {
    co_await engine::waitForSeconds(1.0f);
    counter = 0;
    auto& driver = requireComponent<QuestManager>(gameObject(), *this, "CollectionQuest");
    // Index 0 matches the piece place() lays next, because counter has just been reset.
    driver.setArrowDirection(requireAt(positions, 0, *this, "positions").transform());
    place();
}

void CollectionQuest::place() {
    if (!Meat) {
        missingReference(*this, "Meat");
    }
    auto& at = requireAt(positions, counter, *this, "positions");
    world().instantiate(Meat, at.transform().position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    ++counter;
}

void CollectionQuest::gotOne(engine::GameObject* meat) {
    if (meat) {
        world().destroy(*meat);
    }
    // With three positions, the start lays piece 0 and leaves counter at 1; two calls lay pieces 1
    // and 2, and the third finds counter at 3 and lays nothing.
    if (counter < static_cast<int>(positions.size())) {
        auto& at = requireAt(positions, counter, *this, "positions");
        if (!Meat) {
            missingReference(*this, "Meat");
        }
        world().instantiate(Meat, at.transform().position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        requireComponent<QuestManager>(gameObject(), *this, "CollectionQuest")
            .setArrowDirection(at.transform());
        ++counter;
    }
}

PROWL_COMPONENT(CollectionQuest) {
    t.field("Meat", &CollectionQuest::Meat)
        .field("positions", &CollectionQuest::positions)
        .field("counter", &CollectionQuest::counter)
        .op("gotOne", &CollectionQuest::gotOne)
        .op("StartQuest", &CollectionQuest::StartQuest);
}

} // namespace game
