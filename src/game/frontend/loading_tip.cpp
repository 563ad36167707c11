/*
 * Picks one tip at random when the component awakes and writes it to the label.
 */
#include "game/frontend/loading_tip.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

void LoadingTip::awake() {
    auto* t = label.get();
    // An empty list has no valid index to pick, so the label keeps its text.
    if (!t || tips.empty()) {
        return;
    }
    const int pick = world().random().range(0, static_cast<int>(tips.size()));
    t->text = "Tip: " + tips[static_cast<std::size_t>(pick)];
}

PROWL_COMPONENT(LoadingTip) {
    t.field("label", &LoadingTip::label).field("tips", &LoadingTip::tips);
}

} // namespace game
