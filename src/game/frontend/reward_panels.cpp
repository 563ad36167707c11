/*
 * Redraws the daily and timed reward panels every frame from the reward timer. Each update() or
 * Claim() builds a short-lived timer over the settings store and the local clock, so the panels
 * keep no reward state of their own. A claim touches no widget; the next update() reads the timer
 * again and shows the result. The timed panel also finds its parts by child position, so the order
 * of children in the scene matters.
 */
#include "game/frontend/reward_panels.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/services/reward_timer.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/state/require.h"
#include "game/state/services.h"

#include <optional>

namespace game {

namespace {

// Gives nothing when either service is missing, and the callers then leave the widgets as they
// are. The timer is built on the services themselves, so it is made afresh for each call rather
// than kept.
std::optional<engine::RewardTimer> timerOf(engine::World& world) {
    auto* store = world.services().get<engine::SettingsStore>();
    auto* clock = world.services().get<engine::LocalClock>();
    if (!store || !clock) {
        return std::nullopt;
    }
    return engine::RewardTimer(*store, *clock);
}

constexpr engine::Vec4 kToday{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Vec4 kClaimed{0.35f, 0.55f, 0.38f, 1.0f};
constexpr engine::Vec4 kLater{0.2f, 0.26f, 0.34f, 1.0f};

} // namespace

void DailyRewardPanel::update() {
    auto timer = timerOf(world());
    if (!timer) {
        return;
    }
    const bool ready = timer->dailyReady();
    // The day the next claim pays; once today is claimed, today's tile is the one before it.
    const int next = timer->streakDay();
    // Day indices start at zero. Before the claim of index 2, `next` and `today` are both 2; once
    // it is claimed `next` is 3 and `today` stays 2, so the same tile remains lit.
    const int today = ready ? next : next - 1;
    for (std::size_t i = 0; i < dayTiles.size(); ++i) {
        auto* tile = dayTiles[i].get();
        if (!tile) {
            continue;
        }
        const int day = static_cast<int>(i);
        // A streak longer than the row keeps the last tile lit: with seven tiles and `today` at 9,
        // `shown` is 6 and the six tiles before it have the claimed colour.
        const int shown = std::min(today, static_cast<int>(dayTiles.size()) - 1);
        tile->colour = day == shown ? kToday : day < shown ? kClaimed : kLater;
        if (auto* label = tile->gameObject().getComponentInChildren<engine::Text>()) {
            label->text = "Day " + std::to_string(day + 1) + "\n" +
                          std::to_string(engine::RewardTimer::amountForDay(day));
        }
    }
    if (auto* b = claimButton.get()) {
        b->interactable = ready;
    }
    if (auto* s = status.get()) {
        // The text goes by `next`, not by the clamped tile, so it stays right past the end of the
        // row. Adding one turns the index into a day number: index 3 reads "day 4".
        s->text =
            ready ? "Today's reward: " + std::to_string(engine::RewardTimer::amountForDay(next)) +
                        " coins"
                  : "Come back tomorrow for day " + std::to_string(next + 1);
    }
}

void DailyRewardPanel::Claim() {
    if (auto timer = timerOf(world())) {
        timer->claimDaily();
    }
}

// Null when the object has no children, which makes setLayer() do nothing; the methods that use
// requireChild() treat the layer as mandatory.
engine::GameObject* TimedRewardC::layer() {
    auto& t = gameObject().transform();
    return t.childCount() > 0 ? &t.child(0).gameObject() : nullptr;
}

// Switches the Canvas component rather than the object, so the active flags set by showButton(),
// OpenPanel() and ClosePanel() are kept while the layer is hidden.
void TimedRewardC::setLayer(bool on) {
    if (auto* l = layer()) {
        if (auto* canvas = l->getComponent<engine::Canvas>()) {
            canvas->setEnabled(on);
        }
    }
}

// Follows child 0, then 2, then 0. The display and its first child each have an active flag of
// their own, so both are set.
void TimedRewardC::showButton() {
    auto& root = requireChild(gameObject(), 0, *this, "timed-reward layer");
    auto& display = requireChild(root, 2, *this, "timed-reward layer");
    display.setActive(true);
    requireChild(display, 0, *this, "timed-reward button display").setActive(true);
}

void TimedRewardC::OpenPanel() {
    requireChild(requireChild(gameObject(), 0, *this, "timed-reward layer"), 0, *this,
                 "timed-reward layer")
        .setActive(true);
}

void TimedRewardC::ClosePanel() {
    requireChild(requireChild(gameObject(), 0, *this, "timed-reward layer"), 0, *this,
                 "timed-reward layer")
        .setActive(false);
}

void TimedRewardC::Claim() {
    if (auto timer = timerOf(world())) {
        timer->claimTimed();
    }
}

void TimedRewardC::update() {
    auto timer = timerOf(world());
    if (!timer) {
        return;
    }
    const bool ready = timer->timedReady();
    // One reading of the remaining time feeds both texts, so the button display and the panel
    // agree within a frame.
    const std::string left = engine::countdownText(timer->timedRemaining());
    if (auto* t = countdown.get()) {
        t->text = ready ? "Gift ready!" : "Gift in " + left;
    }
    if (auto* b = claimButton.get()) {
        b->interactable = ready;
    }
    if (auto* t = panelText.get()) {
        t->text = ready ? "A gift of " + std::to_string(engine::RewardTimer::kTimedAmount) +
                              " coins is waiting for you."
                        : "Your next gift comes in " + left + ".";
    }
}

PROWL_COMPONENT(DailyRewardPanel) {
    t.field("dayTiles", &DailyRewardPanel::dayTiles)
        .field("claimButton", &DailyRewardPanel::claimButton)
        .field("status", &DailyRewardPanel::status)
        .op("Claim", &DailyRewardPanel::Claim);
}

PROWL_COMPONENT(TimedRewardC) {
    t.field("countdown", &TimedRewardC::countdown)
        .field("claimButton", &TimedRewardC::claimButton)
        .field("panelText", &TimedRewardC::panelText)
        .op("OpenPanel", &TimedRewardC::OpenPanel)
        .op("ClosePanel", &TimedRewardC::ClosePanel)
        .op("Claim", &TimedRewardC::Claim);
}

} // namespace game
