#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_call.h"

#include <vector>

namespace engine {
class Button;
class Outline;
} // namespace engine

namespace game {

// Keyboard and pad use of a panel's buttons: arrows or the d-pad move a highlighted focus to
// the nearest shown button that way, Enter or A presses it, Esc or B runs `back`. Of several
// panels shown at once only the one with the highest priority listens. The highlight appears
// with the first key press, so mouse and touch players never see it.
class MenuFocus : public engine::Component {
public:
    int priority = 0;
    std::vector<engine::UiCall> back;
    // Other objects whose buttons join this panel's (a button drawn on another layer).
    std::vector<engine::Handle<engine::GameObject>> alsoFrom;
    // While set the panel still keeps the keys from the panels below but acts on none (one of
    // its controls is waiting for a key of its own).
    bool suspended = false;

    void update() override;
    void onDisable() override;

    // The shown, interactable buttons below this object and `alsoFrom`, in hierarchy order.
    std::vector<engine::Button*> buttons() const;
    engine::Button* focused() const { return focused_.get(); }
    // Moves the focus from `from` to the best button in `direction` (screen pixels, +Y down);
    // a pure choice so that it can be checked without a screen.
    static std::size_t pick(const std::vector<engine::Vec2>& centres, std::size_t from,
                            engine::Vec2 direction);

private:
    bool listening() const;
    void focus(engine::Button* button);
    engine::Handle<engine::Button> focused_;
    engine::Handle<engine::Outline> outline_;
};

} // namespace game
