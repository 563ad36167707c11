#include "game/story/cutscene_manager.h"

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/state/require.h"

#include <algorithm>

namespace game {

void CutsceneManager::Scenes::describe(engine::RecordBuilder<Scenes>& r) {
    r.field("actor", &Scenes::actor).field("initialPoint", &Scenes::initialPoint);
}

const CutsceneManager::Scenes& CutsceneManager::entry() const {
    if (questNo < 0 || questNo >= static_cast<int>(scene.size())) {
        missingReference(*this, "scene[" + std::to_string(questNo) + "]");
    }
    return scene[static_cast<std::size_t>(questNo)];
}

void CutsceneManager::StartCutscene(int quest, float time) {
    gameObject().setActive(true);
    questNo = quest;
    const auto& e = entry();
    transform().setPosition(require(e.initialPoint, *this, "initialPoint").transform().position());
    startCoroutine(flight(time));
}

engine::Task CutsceneManager::flight(float time) {
    // The flight ends half a second early. A wait of nothing would still last a frame, and the
    // camera would take a step; a time of half a second or less is no flight at all.
    if (time > 0.5f) {
        started = true;
        co_await engine::waitForSeconds(time - 0.5f);
    }
    started = false;
    co_await engine::waitForSeconds(1.0f);
    gameObject().setActive(false);
}

void CutsceneManager::update() {
    if (!started) {
        return;
    }
    auto& actor = require(entry().actor, *this, "actor");
    const engine::Vec3 at = actor.transform().position();
    const float gap = glm::distance(transform().position(), at);
    if (gap > 1e-4f) {
        transform().lookAt(at);
    }
    const float step = std::min(speed * world().time().deltaTime, gap - stopDistance);
    if (step > 0.0f) {
        transform().translate(engine::kForward * step);
    }
}

PROWL_COMPONENT(CutsceneManager) {
    t.field("scene", &CutsceneManager::scene)
        .field("speed", &CutsceneManager::speed)
        .field("stopDistance", &CutsceneManager::stopDistance);
}

} // namespace game
