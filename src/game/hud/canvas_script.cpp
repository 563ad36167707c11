/*
 * Runs the level's dialog box and the tutorial that brings in the HUD. The tutorial is a loop:
 * update starts step 1, steps 1 to 7 wait and end in Break, which holds the game behind a text,
 * and closeDialog raises the counter and starts the next step. Step 8 ends it. The counter belongs
 * to PlayerControls, so the loop needs playerClass, which start looks up. The time-up and
 * new-quest messages use the same box and leave the loop by setting the counter to kTutorialOver.
 */
#include "game/hud/canvas_script.h"

#include "engine/animation/legacy_animation.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/hud/level_panels.h"
#include "game/hud/player_controls.h"
#include "game/state/implementation.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

void CanvasScript::start() {
    // Without a settings service the text is empty, which differs from "true", so update never
    // starts the tutorial.
    auto* store = service<engine::SettingsStore>(*this, "settings");
    tutorialAccess = store ? store->getString(keys::tutorialAccess) : std::string();
    auto* controls = findImplementation<PlayerControls>(world());
    if (!playerClass && controls) {
        playerClass = interfaceHandle(controls);
    }
    auto* level = findImplementation<LevelPanels>(world(), true);
    if (!qm && level) {
        qm = interfaceHandle(level);
    }
}

void CanvasScript::update() {
    // Done once, on the first update. The loop does not stop at a match, so with several active
    // entries the last one becomes the player.
    if (startFlow) {
        for (const auto& candidate : playerList) {
            if (candidate && candidate->activeSelf()) {
                player = candidate;
            }
        }
        startFlow = false;
    }
    if (tutorialAccess != "true") {
        return;
    }
    PlayerControls* controls = playerClass.get();
    // tutorialAccess is not read again after start, so the counter being above 0 is what keeps the
    // tutorial from starting twice.
    if (!controls || !controls->inTutorial() || controls->tutorialStep() > 0) {
        return;
    }
    for (const auto* hidden : {&health, &panel, &minimap, &DialogBox, &infoButton}) {
        show(*hidden, false);
    }
    show(notifier, true);
    // Raised before the coroutine starts, so that its Break finds 1 and shows dialogs[0].
    controls->tutorialStep() += 1;
    startCoroutine(step(1));
}

void CanvasScript::show(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (auto* o = object.get()) {
        o->setActive(shown);
    }
}

void CanvasScript::Break() {
    auto& box = require(DialogBox, *this, "DialogBox");
    box.setActive(true);
    // The counter has already been raised when a step gets here: at step 3 the index is 2, the
    // third text. With an index outside the list the box keeps its earlier text, the gap is logged
    // once, and the game is held all the same.
    const int index = require(playerClass, *this, "playerClass").tutorialStep() - 1;
    if (index >= 0 && index < static_cast<int>(dialogs.size())) {
        require(showText, *this, "showText").text = dialogs[static_cast<std::size_t>(index)];
    } else if (!reportedShortDialogs_) {
        reportedShortDialogs_ = true;
        engine::log(gameObject().name() + ": CanvasScript: dialogs has no text for step " +
                    std::to_string(index + 1) + " (it holds " + std::to_string(dialogs.size()) +
                    ")");
    }
    world().setTimeScale(0.0f);
}

void CanvasScript::Run() {
    require(DialogBox, *this, "DialogBox").setActive(false);
    world().setTimeScale(1.0f);
}

// Steps from 2 on call Run before they wait, because the Break of the step before left the time
// scale at 0. Step 1 has no dialog to close.
engine::Task CanvasScript::step(int stepNumber) {
    switch (stepNumber) {
    case 1:
        co_await engine::waitForSeconds(2.0f);
        show(health, true);
        break;
    case 2:
        Run();
        co_await engine::waitForSeconds(1.0f);
        show(minimap, true);
        break;
    case 3: {
        Run();
        co_await engine::waitForSeconds(1.0f);
        auto& strip = require(notifier, *this, "notifier");
        if (auto* text = strip.getComponentInChildren<engine::Text>(true)) {
            text->text = "Quests Notification will be displayed here";
        }
        if (auto* clips = strip.getComponentInChildren<engine::Animation>(true)) {
            clips->play("Notifier_Open");
        }
        co_await engine::waitForSeconds(2.0f);
        break;
    }
    case 4:
        if (auto* clips = require(notifier, *this, "notifier")
                              .getComponentInChildren<engine::Animation>(true)) {
            clips->play("Notifier_Close");
        }
        Run();
        co_await engine::waitForSeconds(1.0f);
        show(panel, true);
        break;
    case 5:
        Run();
        co_await engine::waitForSeconds(2.0f);
        show(infoButton, true);
        break;
    case 6:
        Run();
        co_await engine::waitForSeconds(0.5f);
        break;
    case 7:
        Run();
        show(infoButton, true);
        co_await engine::waitForSeconds(0.5f);
        break;
    // Reached with 8, when the text of step 7 is closed. It returns instead of leaving the switch,
    // since Break would open the box and stop the game again.
    default: {
        Run();
        if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
            store->setString(keys::tutorialAccess, "false");
        }
        require(qm, *this, "qm").setQuestID(0);
        co_return;
    }
    }
    Break();
}

void CanvasScript::closeDialog() {
    PlayerControls& controls = require(playerClass, *this, "playerClass");
    // A reference to the counter in PlayerControls, so the writes below are what update and Break
    // read.
    int& progress = controls.tutorialStep();
    progress += 1;
    if (StartAgain) {
        show(DialogBox, false);
        StartAgain = false;
        // 50 lies outside the 2 to 8 tested below, so closing this message starts no tutorial
        // step.
        progress = kTutorialOver;
        world().setTimeScale(1.0f);
    }
    if (newQuest) {
        show(DialogBox, false);
        newQuest = false;
        progress = kTutorialOver;
        world().setTimeScale(1.0f);
    }
    if (progress >= 2 && progress <= 8) {
        startCoroutine(step(progress));
    }
}

void CanvasScript::TimeUpStartAgain() {
    auto& box = require(DialogBox, *this, "DialogBox");
    box.setActive(true);
    if (auto* text = box.getComponentInChildren<engine::Text>(true)) {
        text->text = "Time Up ! You have to start Quest from start !";
    }
    StartAgain = true;
}

void CanvasScript::StartNewQuest(int newQuestShown) {
    require(qm, *this, "QuestManager").awaitQuestStart();
    auto& box = require(DialogBox, *this, "DialogBox");
    box.setActive(true);
    if (auto* text = box.getComponentInChildren<engine::Text>(true)) {
        text->text = "Get Ready For New Quest";
    }
    world().setTimeScale(0.0f);
    // Any value but 0 makes closeDialog treat the box as the new-quest message; with 0 the close
    // counts as a plain tutorial step.
    newQuest = newQuestShown != 0;
}

void CanvasScript::showEat() {
    if (auto* controls = findImplementation<PlayerControls>(world())) {
        controls->foodInReach();
    }
    require(Eat, *this, "Eat").setActive(true);
}

void CanvasScript::hideEat() {
    require(Eat, *this, "Eat").setActive(false);
}

PROWL_COMPONENT(CanvasScript) {
    t.field("playerList", &CanvasScript::playerList)
        .field("minimap", &CanvasScript::minimap)
        .field("health", &CanvasScript::health)
        .field("panel", &CanvasScript::panel)
        .field("notifier", &CanvasScript::notifier)
        .field("DialogBox", &CanvasScript::DialogBox)
        .field("infoButton", &CanvasScript::infoButton)
        .field("showText", &CanvasScript::showText)
        .field("Eat", &CanvasScript::Eat)
        .field("EatBAR", &CanvasScript::EatBAR)
        .field("dialogs", &CanvasScript::dialogs)
        .op("TimeUpStartAgain", &CanvasScript::TimeUpStartAgain)
        .op("StartNewQuest", &CanvasScript::StartNewQuest)
        .op("closeDialog", &CanvasScript::closeDialog)
        .op("showEat", &CanvasScript::showEat)
        .op("hideEat", &CanvasScript::hideEat)
        .op("Run", &CanvasScript::Run)
        .op("Break", &CanvasScript::Break);
}

} // namespace game
