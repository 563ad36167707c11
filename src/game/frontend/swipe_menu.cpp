/*
 * Runs a carousel in which each child has an evenly spaced anchor on a scrollbar from 0 to 1. Each
 * update() rebuilds the anchors, takes over a choice made elsewhere, follows or settles the bar,
 * and passes the item at `scroll_pos` to select(). The choice is shared through
 * InappScript::count, which is both read and written here; `chosen_` remembers the value last
 * written, which is how an outside change is told apart.
 */
#include "game/frontend/swipe_menu.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/inapp_script.h"
#include "game/state/keys.h"
#include "game/state/require.h"

#include <cmath>

namespace game {

namespace {

constexpr float kEase = 0.1f;
const engine::Vec3 kChosenScale{1.8f, 2.2f, 1.0f};
const engine::Vec3 kRestScale{1.0f, 1.5f, 1.0f};

void easeScale(engine::Transform& t, const engine::Vec3& goal) {
    t.setLocalScale(t.localScale() + (goal - t.localScale()) * kEase);
}

// A missing input service counts as nothing held, so the bar settles.
bool pointerHeld(const engine::World& world) {
    const auto* input = world.services().get<engine::Input>();
    return input && (input->getMouseButton(0) || input->touchCount() > 0);
}

} // namespace

// Each anchor owns less than half a spacing on either side. With anchors 0, 0.5 and 1, position
// 0.6 gives item 1, while exactly 0.25 belongs to neither neighbour and gives -1; update() then
// keeps the earlier selection.
int SwipeMenu::itemAt(const std::vector<float>& anchors, float spacing, float at) {
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        if (std::abs(anchors[i] - at) < spacing / 2.0f) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SwipeMenu::start() {
    if (auto* content = Content.get()) {
        for (std::size_t i = 0; i < content->transform().childCount(); ++i) {
            const engine::Vec3 p = content->transform().child(i).position();
            engine::log("carousel item " + std::to_string(i) + " at " + std::to_string(p.x) + ", " +
                        std::to_string(p.y));
        }
    }
}

void SwipeMenu::update() {
    auto& bar = require(scrollbar, *this, "scrollbar");
    const std::size_t n = transform().childCount();
    // One child would make the spacing a division by zero, and with none the unsigned n - 1 would
    // wrap round.
    if (n < 2) {
        return;
    }
    // Five items are 0.25 apart, with anchors from 0 to 1.
    distance = 1.0f / static_cast<float>(n - 1);
    pos.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        pos[i] = distance * static_cast<float>(i);
    }
    // A skin chosen by its tile or the keys brings the carousel along at once, so that a press
    // anywhere before it would have eased there cannot snap it back.
    if (chosen_ >= 0 && InappScript::count != chosen_ && InappScript::count >= 0 &&
        InappScript::count < static_cast<int>(n)) {
        // With five items, `chosen_` at 1 and a count of 3, the carousel jumps to 0.75. A count
        // outside the items is ignored, and select() below then overwrites it.
        scroll_pos = pos[static_cast<std::size_t>(static_cast<int>(InappScript::count))];
        bar.setValue(scroll_pos);
    }
    // While held, `scroll_pos` follows the bar. After release it stays where the pointer left it
    // and only the bar eases to the anchor, so the chosen item cannot change while the bar
    // settles.
    if (pointerHeld(world())) {
        scroll_pos = bar.value;
    } else {
        const int nearest = itemAt(pos, distance, scroll_pos);
        if (nearest >= 0) {
            const float anchor = pos[static_cast<std::size_t>(nearest)];
            bar.setValue(bar.value + (anchor - bar.value) * kEase);
        }
    }
    const int item = itemAt(pos, distance, scroll_pos);
    if (item >= 0) {
        select(item, static_cast<int>(n));
    }
}

void SwipeMenu::select(int item, int items) {
    for (std::size_t i = 0; i < TexturesBtn.size(); ++i) {
        auto& button = requireAt(TexturesBtn, static_cast<long long>(i), *this, "TexturesBtn");
        const bool chosen = static_cast<int>(i) == item;
        // The chosen item's button is the one that can be pressed. This loop goes by the length of
        // TexturesBtn, the scaling below by the number of children, so the two must be in the same
        // order.
        if (auto* b = button.getComponent<engine::Button>()) {
            b->interactable = chosen;
        }
        if (auto* outline = button.getComponent<engine::Outline>()) {
            outline->setEnabled(chosen);
        }
    }
    if (item != selected_) {
        // Said when the choice changes, not every frame it holds.
        engine::log("Current Selected Level " + std::to_string(item));
        selected_ = item;
    }
    // Both are written together; if `chosen_` lagged behind, the next update() would take this
    // value for an outside choice and jump to its anchor.
    InappScript::count = item;
    chosen_ = item;
    // Runs even when the choice has not changed, because each call moves the scales only one step.
    for (int i = 0; i < items; ++i) {
        easeScale(transform().child(static_cast<std::size_t>(i)),
                  i == item ? kChosenScale : kRestScale);
    }
}

// Eases the saved quest's item one step towards a scale of 1, so it takes repeated calls to get
// there. Without a store the first item is used, and a saved quest that has no item is ignored.
void SwipeMenu::Move() {
    const auto* store = world().services().get<engine::SettingsStore>();
    const int saved = store ? store->getInt(keys::SavedQuest) : 0;
    if (saved < 0 || saved >= static_cast<int>(transform().childCount())) {
        return;
    }
    auto& t = transform().child(static_cast<std::size_t>(saved));
    t.setLocalScale(t.localScale() + (engine::Vec3(1.0f) - t.localScale()) * kEase);
}

PROWL_COMPONENT(SwipeMenu) {
    t.field("scrollbar", &SwipeMenu::scrollbar)
        .field("TexturesBtn", &SwipeMenu::TexturesBtn)
        .field("Content", &SwipeMenu::Content)
        .op("Move", &SwipeMenu::Move);
}

} // namespace game
