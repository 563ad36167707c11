/*
 * Moves a highlighted focus between menu buttons by keyboard or gamepad and clicks the focused
 * one. On a key press update() collects the usable buttons afresh, then shows the focus, clicks,
 * or passes the button centres to pick() to choose the next one. The focused button and its
 * outline change together in focus(), so other code should go through it. When several of these
 * components are active, listening() leaves the input to the highest priority.
 */
#include "game/frontend/menu_focus.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

void collect(engine::Transform& t, std::vector<engine::Button*>& out) {
    auto& o = t.gameObject();
    // An inactive object ends its whole branch. A disabled button is only left out itself; its
    // children are still visited.
    if (!o.activeInHierarchy()) {
        return;
    }
    if (auto* b = o.getComponent<engine::Button>(); b && b->enabled() && b->interactable) {
        out.push_back(b);
    }
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        collect(t.child(i), out);
    }
}

bool pressed(const engine::Input& input, const char* key, engine::GamepadButton pad) {
    return input.getKeyDown(key) || input.getGamepadButtonDown(pad);
}

} // namespace

std::vector<engine::Button*> MenuFocus::buttons() const {
    std::vector<engine::Button*> out;
    collect(gameObject().transform(), out);
    for (const auto& more : alsoFrom) {
        if (auto* o = more.get()) {
            collect(o->transform(), out);
        }
    }
    return out;
}

// Scores each centre by its distance ahead plus twice its distance to the side, and the lowest
// wins. Going right from (0, 0), a button at (100, 0) scores 100 and one at (60, 40) scores 60 + 2
// * 40 = 140, so the first is taken. If nothing lies ahead, from is returned and the focus stays.
std::size_t MenuFocus::pick(const std::vector<engine::Vec2>& centres, std::size_t from,
                            engine::Vec2 direction) {
    std::size_t best = from;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const engine::Vec2 d = centres[i] - centres[from];
        const float along = d.x * direction.x + d.y * direction.y;
        // Skips the starting button and anything behind or level with it; a lead of 1 unit or less
        // does not count as ahead.
        if (i == from || along <= 1.0f) {
            continue;
        }
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // Straight ahead beats a little nearer but far to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

bool MenuFocus::listening() const {
    for (auto* other : world().findObjectsOfType<MenuFocus>()) {
        // Only a strictly higher priority silences this one, so two with equal priority both react
        // to the same key.
        if (other != this && other->isActiveAndEnabled() && other->priority > priority) {
            return false;
        }
    }
    return true;
}

void MenuFocus::focus(engine::Button* button) {
    // The old outline goes off first, so focusing the same button again still ends with it on.
    if (auto* o = outline_.get()) {
        o->setEnabled(false);
    }
    focused_ = button ? button->handle<engine::Button>() : engine::Handle<engine::Button>();
    if (!button) {
        return;
    }
    auto* outline = button->gameObject().getComponent<engine::Outline>();
    // Only an outline added here gets this colour and width; one already on the button keeps its
    // own look.
    if (!outline) {
        outline = &button->gameObject().addComponent<engine::Outline>();
        outline->colour = engine::Vec4(1.0f, 0.85f, 0.2f, 1.0f);
        outline->distance = 6.0f;
    }
    outline->setEnabled(true);
    outline_ = outline->handle<engine::Outline>();
}

void MenuFocus::onDisable() {
    focus(nullptr);
}

void MenuFocus::update() {
    auto* input = world().services().get<engine::Input>();
    if (!input || suspended || !listening()) {
        return;
    }
    engine::Vec2 direction{0.0f};
    if (pressed(*input, "Up", engine::GamepadButton::DpadUp)) {
        direction = {0.0f, -1.0f};
    } else if (pressed(*input, "Down", engine::GamepadButton::DpadDown)) {
        direction = {0.0f, 1.0f};
    } else if (pressed(*input, "Left", engine::GamepadButton::DpadLeft)) {
        direction = {-1.0f, 0.0f};
    } else if (pressed(*input, "Right", engine::GamepadButton::DpadRight)) {
        direction = {1.0f, 0.0f};
    }
    const bool submit = input->getButtonDown("Submit");
    const bool cancel = input->getButtonDown("Cancel");
    if (direction == engine::Vec2{0.0f} && !submit && !cancel) {
        return;
    }
    // Handled before the button list is built, so going back works even with no usable button.
    if (cancel) {
        engine::invokeAll(back);
        return;
    }
    const auto list = buttons();
    if (list.empty()) {
        focus(nullptr);
        return;
    }
    auto at = std::find(list.begin(), list.end(), focused_.get());
    // Also reached when the focused button has been destroyed, hidden or disabled; the focus then
    // restarts at the first button in the list.
    if (at == list.end()) {
        // The first key press only shows where the focus is.
        focus(list.front());
        return;
    }
    if (submit) {
        (*at)->click();
        return;
    }
    auto* ui = engine::UiSystem::of(world());
    std::vector<engine::Vec2> centres;
    for (auto* b : list) {
        // Without a screen rectangle a button gets a made-up place in a column: the third in the
        // list lands at (0, 200), so up and down follow the list order.
        const auto r = ui ? ui->screenRect(b->gameObject()) : std::nullopt;
        centres.push_back(r ? engine::Vec2(r->x + r->width / 2, r->y + r->height / 2)
                            : engine::Vec2(0.0f, static_cast<float>(centres.size()) * 100.0f));
    }
    focus(list[pick(centres, static_cast<std::size_t>(at - list.begin()), direction)]);
}

PROWL_COMPONENT(MenuFocus) {
    t.field("priority", &MenuFocus::priority)
        .field("back", &MenuFocus::back)
        .field("alsoFrom", &MenuFocus::alsoFrom);
}

} // namespace game
