/*
 * Builds a full-screen countdown panel in code and reports when it has run to the end.
 * showRewardedVideoPanel() creates the objects, stores the callback and wires the close button;
 * from then on update() counts the time. Running out and closing both destroy the root object and
 * disable the component, but only running out calls `completed`.
 */
#include "game/frontend/rewarded_video_panel.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

#include <cmath>
#include <string>

namespace game {

namespace {

constexpr const char* kTips[] = {
    "Snow leopards can leap six times their own length. Jump to cross gaps in the rocks.",
    "A full belly heals: eat after every hunt.",
    "Ibex climb where wolves cannot follow. Look for them on the high ledges.",
    "The den is safe at night. Bring your family home before dark.",
};

// Callers use two layouts: anchors {0, 0} and {1, 1} with zero size to fill the parent, or the
// same anchor twice with a real size to sit at a point of it. The pivot is the centre in both.
engine::GameObject& element(engine::World& world, const std::string& name,
                            engine::Transform& parent, engine::Vec2 anchorMin,
                            engine::Vec2 anchorMax, engine::Vec2 size, engine::Vec2 position) {
    auto& o = world.createObject(name, &parent);
    auto& r = o.addComponent<engine::RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = {0.5f, 0.5f};
    r.size = size;
    r.anchoredPosition = position;
    return o;
}

// Returns the component so that the caller can colour it or take a handle to it.
engine::Text& text(engine::GameObject& o, const std::string& s, int size, bool bold) {
    auto& t = o.addComponent<engine::Text>();
    t.text = s;
    t.fontSize = size;
    t.bold = bold;
    t.alignment = engine::TextAnchor::MiddleCenter;
    return t;
}

} // namespace

void RewardedVideoPanel::update() {
    // Real time: a paused game (the offline notice) does not stop the video.
    watched_ += world().time().unscaledDeltaTime;
    // Rounded up, so 0.4 seconds into a 5 second panel 4.6 is left and it still says 5; zero
    // appears only at the end. The max keeps a long last frame from giving a negative count.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, seconds - watched_)));
    if (auto* t = countdown.get()) {
        t->text = "Your reward in " + std::to_string(left);
    }
    if (watched_ >= seconds) {
        // The callback is moved to a local and run last, when the panel has already been given up.
        // `completed` is then cleared by hand because a moved-from std::function need not be
        // empty.
        auto done = std::move(completed);
        completed = nullptr;
        world().destroy(gameObject());
        // The component is still used after destroy(), so this order relies on the object
        // outliving that call.
        setEnabled(false);
        if (done) {
            done();
        }
    }
}

void RewardedVideoPanel::Close() {
    engine::log("Advert: rewarded video closed early, no reward");
    // Dropping the callback without calling it is what forfeits the reward.
    completed = nullptr;
    world().destroy(gameObject());
    setEnabled(false);
}

void showRewardedVideoPanel(engine::World& world, std::function<void()> completed) {
    // The callback of a refused request is dropped too, so its caller hears nothing back.
    if (world.findObjectOfType<RewardedVideoPanel>()) {
        return;
    }
    auto& root = world.createObject("RewardedVideo");
    root.addComponent<engine::Canvas>().sortOrder = 200;
    auto& back = element(world, "Back", root.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back.addComponent<engine::Image>().colour = {0.04f, 0.06f, 0.1f, 0.97f};
    auto& paw =
        element(world, "Paw", back.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 220});
    auto& pawImage = paw.addComponent<engine::Image>();
    pawImage.sprite = "icon:paw";
    pawImage.colour = {1.0f, 0.78f, 0.3f, 1.0f};
    pawImage.raycastTarget = false;
    // The result indexes kTips directly, so range() has to leave out its upper bound: four tips
    // need 0 to 3.
    const int pick = world.random().range(0, static_cast<int>(std::size(kTips)));
    text(element(world, "Tip", back.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1500, 200}, {0, 20}),
         kTips[pick], 48, true);
    // Created empty; the first update() writes the number through the handle stored below.
    auto& count = text(element(world, "Countdown", back.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                               {900, 70}, {0, -150}),
                       "", 40, false);
    count.colour = {1.0f, 0.85f, 0.35f, 1.0f};
    auto& close = element(world, "Close", back.transform(), {1, 1}, {1, 1}, {360, 96}, {-220, -80});
    close.addComponent<engine::Image>().colour = {0.35f, 0.38f, 0.44f, 0.95f};
    auto& button = close.addComponent<engine::Button>();
    text(element(world, "Text", close.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}),
         "Close (no reward)", 32, true);
    auto& panel = root.addComponent<RewardedVideoPanel>();
    panel.completed = std::move(completed);
    panel.countdown = count.handle<engine::Text>();
    // The listener holds a handle rather than a pointer, so a click that comes after the panel has
    // gone finds null and does nothing.
    button.listeners.push_back([handle = panel.handle<RewardedVideoPanel>()] {
        if (auto* p = handle.get()) {
            p->Close();
        }
    });
}

PROWL_COMPONENT(RewardedVideoPanel) {
    t.field("seconds", &RewardedVideoPanel::seconds).op("Close", &RewardedVideoPanel::Close);
}

} // namespace game
