#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/state/quest_timer.h"

#include <array>
#include <vector>

namespace game {

class QuestManager;

// Relays the level driver's time budget and turns the celebration camera around the player
// while the driver celebrates a success.
class QuestProgress : public engine::Component, public QuestTimer {
public:
    engine::Handle<engine::GameObject> questHolder;
    std::vector<engine::Handle<engine::GameObject>> playerList =
        std::vector<engine::Handle<engine::GameObject>>(3);
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::GameObject> RotCam;
    double time = 100.0;
    bool startCelebrateAnim = false;
    bool goToArea = true;
    bool startFollow = true;
    // Carried for the scene; no rule reads them.
    int questId = 0;
    int questRecord = -1;
    bool startAnim = true;
    bool timeDeath = false;
    std::array<engine::Vec3, 3> questPosition{};

    void awake() override;
    void update() override;

    double getTime() const override { return time; }
    void startQuest(int questId);
    int GetQuestID() const;

private:
    QuestManager& driver() const;
    engine::Task celebrateWait();
};

} // namespace game
