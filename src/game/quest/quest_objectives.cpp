// Counting objectives, the objective icons and the time-up restart.
#include "engine/animation/legacy_animation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/frontend/gameplay.h"
#include "game/hud/canvas_script.h"
#include "game/quest/arrow.h"
#include "game/quest/quest_manager.h"
#include "game/state/require.h"

#include <algorithm>
#include <string_view>

namespace game {

void QuestManager::setChildText(engine::GameObject& object, const std::string& text) {
    auto* label = object.getComponentInChildren<engine::Text>(true);
    // The assignment below relies on missingReference not returning, so an object passed here must
    // have a Text among its children.
    if (!label) {
        missingReference(*this, object.name() + " child text");
    }
    label->text = text;
}

void QuestManager::playPanelClip(const char* clip) {
    auto& end = require(gameOverPanel, *this, "gameOverPanel").gameObject();
    // The panel is authored hidden; its opening clip is what brings it on screen.
    if (std::string_view(clip) == "GameOver_Open") {
        end.setActive(true);
    }
    requireComponent<engine::Animation>(end, *this, "gameOverPanel").play(clip);
}

void QuestManager::targetKilled(const std::string& targetName) {
    engine::log(targetName);
    // The kill is counted before huntDone is asked, so the last one is included: an amount of 1
    // drops to 0 and the arrow lights up in the same call.
    count(targetName);
    // The first hunt's arrow leads on once the hunted animal is down, not after any kill: the
    // destination it shows is spent on touch and would count for nothing before the hunt.
    if (questId == 0 && huntDone()) {
        require(arrowtiger, *this, "arrowtiger").setActive(true);
        require(TargetPoint, *this, "TargetPoint").setActive(true);
    }
}

// Slots with amount 0, used or not, never hold this back, and neither does a Destination still
// waiting at 1. Empty lists count as done.
bool QuestManager::huntDone() const {
    const std::size_t n = std::min(target->size(), Amount->size());
    for (std::size_t i = 0; i < n; ++i) {
        if ((*target)[i] != "Destination" && (*Amount)[i] > 0) {
            return false;
        }
    }
    return true;
}

void QuestManager::consumed(const std::string& targetName) {
    count(targetName);
}

void QuestManager::reached(const std::string& targetName) {
    count(targetName);
}

void QuestManager::count(const std::string& name) {
    const std::size_t n = std::min(target->size(), Amount->size());
    for (std::size_t i = 0; i < n; ++i) {
        // Finished entries are passed over, so extra kills cannot push an amount below zero, where
        // update's test for 0 would no longer see it as done.
        if ((*target)[i] != name || (*Amount)[i] <= 0) {
            continue;
        }
        // The loop does not stop at a match, so a name listed twice loses one from both entries.
        // With 3 left, the amount becomes 2 and the first icon of that name shows "2".
        --(*Amount)[i];
        for (const auto& icon : animals) {
            if (icon && icon->name() == name) {
                setChildText(*icon, std::to_string((*Amount)[i]));
                break;
            }
        }
    }
}

void QuestManager::showTargets() {
    const std::size_t n = std::min(target->size(), Amount->size());
    for (const auto& icon : animals) {
        if (!icon) {
            continue;
        }
        for (std::size_t j = 0; j < n; ++j) {
            // Icons are matched to objectives by object name. If a name is listed twice, the later
            // amount is the one left on the icon.
            if (icon->name() == (*target)[j]) {
                icon->setActive(true);
                setChildText(*icon, std::to_string((*Amount)[j]));
            }
        }
    }
    setPanel(pivotPoint);
}

void QuestManager::setPanel(float pivotValue) {
    float taller = 0.0f;
    if (pivotValue == -206.67f) {
        taller = 125.0f;
    } else if (pivotValue == -294.03f) {
        taller = 150.0f;
    } else {
        return;
    }
    auto& p = require(panel, *this, "panel").gameObject();
    auto& rect = requireComponent<engine::RectTransform>(p, *this, "panel");
    rect.size.y += taller;
    rect.anchoredPosition.y -= 25.0f;
}

engine::Vec3 QuestManager::setPivot(float x) {
    // Each call moves one row down and remembers it: from 190.13 the first call returns (x,
    // 102.77, 0) and the second starts from there.
    pivotPoint -= 87.36f;
    pivot = engine::Vec3(x, pivotPoint, 0.0f);
    return pivot;
}

void QuestManager::setArrowDirection(engine::Transform& goal) {
    auto& a = requireAt(arrow, gameplay::count, *this, "arrow");
    // The component type needs its namespace because the member list arrow hides the class name
    // inside QuestManager.
    requireComponent<game::arrow>(a, *this, "arrow").target = goal.gameObject().handle();
}

// One call takes one unit. While it waits, decreaseTime is down and update does not judge the
// time. From quest 2 on, the wait is as many seconds as the quest number, so in quest 5 the drop
// from 100 to 1 takes 99 steps of 5 seconds.
engine::Task QuestManager::TimeRoutine() {
    decreaseTime = false;
    co_await engine::waitForSeconds(questId >= 2 ? static_cast<float>(questId) : 1.0f);
    time -= 1.0;
    decreaseTime = true;
}

engine::Task QuestManager::timer() {
    --timerCount;
    co_await engine::waitForSeconds(1.0f);
    allowTimer = true;
}

void QuestManager::TimeUp() {
    pause = true;
    // The text is set before the clip plays, so the panel does not open with an older message.
    setChildText(require(gameOverPanel, *this, "gameOverPanel").gameObject(), "TIME UP !");
    playPanelClip("GameOver_Open");
    startCoroutine(timeUpSequence());
}

// Shows the message for two seconds, allows one for the closing clip, then sets the same quest up
// again through getQuest.
engine::Task QuestManager::timeUpSequence() {
    co_await engine::waitForSeconds(2.0f);
    playPanelClip("GameOver_Close");
    co_await engine::waitForSeconds(1.0f);
    require(gameOverPanel, *this, "gameOverPanel").gameObject().setActive(false);
    require(canvasScript, *this, "canvasScript").TimeUpStartAgain();
    // No wait separates this from lifting the pause, so update sees the full budget. With time
    // still at 1 or below it would call TimeUp again.
    ResetTime();
    // setPivot lowers this value on each call, so a repeated layout has to begin from the starting
    // height.
    pivotPoint = 190.13f;
    decreaseTime = true;
    pause = false;
    getQuest(questId);
}

} // namespace game
