#include "game/hud/canvas_script.h"

#include "engine/core/registry.h"
#include "engine/ui/widgets.h"
#include "game/state/require.h"

namespace game {

void CanvasScript::TimeUpStartAgain() {
    auto& box = require(DialogBox, *this, "DialogBox");
    box.setActive(true);
    if (auto* text = box.getComponentInChildren<engine::Text>(true)) {
        text->text = "Time Up ! You have to start Quest from start !";
    }
    StartAgain = true;
}

PROWL_COMPONENT(CanvasScript) {
    t.field("DialogBox", &CanvasScript::DialogBox)
        .op("TimeUpStartAgain", &CanvasScript::TimeUpStartAgain);
}

} // namespace game
