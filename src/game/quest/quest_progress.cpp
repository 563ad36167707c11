/*
 * Each update copies the driver's time into this component, looks for the active player until one
 * is found, and circles that player with its RotCam while the driver's celebrate flag is set. The
 * driver is looked up through questHolder on every call, so its values are read fresh. The search
 * fills player and RotCam, which the celebration half of the update then depends on.
 */
#include "game/quest/quest_progress.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/quest/quest_manager.h"
#include "game/state/implementation.h"
#include "game/state/require.h"

namespace game {

namespace {
constexpr float kOrbitDegreesPerSecond = 50.0f;
[[maybe_unused]] const bool timerFound = implementedBy<QuestTimer, QuestProgress>();
} // namespace

QuestManager& QuestProgress::driver() const {
    return requireComponent<QuestManager>(require(questHolder, *this, "questHolder"), *this,
                                          "questHolder");
}

void QuestProgress::awake() {
    world().setTimeScale(1.0f);
}

void QuestProgress::startQuest(int q) {
    driver().getQuest(q);
}

int QuestProgress::GetQuestID() const {
    return driver().questId;
}

void QuestProgress::update() {
    QuestManager& qm = driver();
    time = qm.time;
    // The loop has no break, so the last active entry wins: with entries 0 and 2 both active,
    // entry 2 becomes the player. Once player resolves, startFollow is cleared and the list is not
    // searched again unless something sets the flag.
    if (startFollow) {
        for (const auto& entry : playerList) {
            if (entry && entry->activeSelf()) {
                player = entry;
            }
        }
        if (auto* p = player.get()) {
            if (auto* cam = p->transform().find("RotCam")) {
                RotCam = cam->gameObject().handle();
            }
            // An opening cutscene may hide the animal on the first frame; until it is back there
            // is no camera to take, so the choice waits for it rather than leaving none.
            startFollow = false;
        }
    }
    if (!qm.celebrate) {
        // Until the animal has been seen there is no camera to hide; a celebration without one
        // reports it.
        if (auto* cam = RotCam.get()) {
            cam->setActive(false);
        }
        return;
    }
    auto& cam = require(RotCam, *this, "RotCam");
    cam.setActive(true);
    const engine::Vec3 centre = require(player, *this, "player").transform().position();
    cam.transform().lookAt(centre);
    // Scaling by deltaTime keeps the turn independent of frame rate: a 0.02 s frame turns the
    // camera 1 degree, and a full circle takes 360 / 50 = 7.2 seconds. The centre is read anew
    // each frame, so the orbit stays on a moving player.
    cam.transform().rotateAround(centre, engine::kUp,
                                 kOrbitDegreesPerSecond * world().time().deltaTime);
    if (startCelebrateAnim) {
        startCoroutine(celebrateWait());
        startCelebrateAnim = false;
    }
}

engine::Task QuestProgress::celebrateWait() {
    co_await engine::waitForSeconds(3.0f);
}

PROWL_COMPONENT(QuestProgress) {
    t.field("questHolder", &QuestProgress::questHolder)
        .field("playerList", &QuestProgress::playerList)
        .field("player", &QuestProgress::player)
        .field("RotCam", &QuestProgress::RotCam)
        .field("time", &QuestProgress::time)
        .field("startCelebrateAnim", &QuestProgress::startCelebrateAnim)
        .field("goToArea", &QuestProgress::goToArea)
        .field("startFollow", &QuestProgress::startFollow)
        .field("questId", &QuestProgress::questId)
        .field("questRecord", &QuestProgress::questRecord)
        .field("startAnim", &QuestProgress::startAnim)
        .field("timeDeath", &QuestProgress::timeDeath)
        .op("startQuest", &QuestProgress::startQuest);
}

} // namespace game
