/*
 * Shows the bindings of each row and remaps them by waiting for one press. choose records the row
 * and column and suspends the menu focus; update then polls the input until a press reaches take,
 * which stores and applies it, or a cancel comes. Both end in finish, which clears the wait and
 * redraws the rows. waiting_ is the state that all of this turns on, and the two frame numbers
 * keep one press from serving two purposes.
 */
#include "game/hud/controls_panel.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/gamepad_names.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/menu_focus.h"
#include "game/hud/control_bindings.h"

namespace game {

namespace {

// Joins the names for display: Space and W give "Space / W", and an empty list gives "-".
template <class T, class Show> std::string listed(const std::vector<T>& items, Show show) {
    std::string text;
    for (const T& item : items) {
        text += (text.empty() ? "" : " / ") + show(item);
    }
    return text.empty() ? "-" : text;
}

std::string keysShown(const std::vector<std::string>& keys) {
    return listed(keys, [](const std::string& k) { return k; });
}

std::string padShown(const std::vector<engine::GamepadButton>& buttons) {
    return listed(buttons, [](engine::GamepadButton b) {
        return std::string(engine::gamepadButtonLabel(b));
    });
}

// Goes depth first, a parent before its children, whether or not they are active. This order is
// also the order in which a clash is looked for.
void collectRows(engine::Transform& t, std::vector<BindingRow*>& out) {
    if (auto* r = t.gameObject().getComponent<BindingRow>()) {
        out.push_back(r);
    }
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        collectRows(t.child(i), out);
    }
}

void setText(const engine::Handle<engine::Text>& handle, const std::string& text) {
    if (auto* t = handle.get()) {
        t->text = text;
    }
}

} // namespace

// The tree is walked anew on each call, so rows added or removed later are picked up and no row
// pointer is kept between frames.
std::vector<BindingRow*> ControlsPanel::rows() const {
    std::vector<BindingRow*> out;
    if (auto* p = page.get()) {
        collectRows(p->transform(), out);
    }
    return out;
}

const BindingRow* ControlsPanel::row(const std::string& action) const {
    for (const auto* r : rows()) {
        if (r->action == action) {
            return r;
        }
    }
    return nullptr;
}

std::vector<std::string> ControlsPanel::actions() const {
    std::vector<std::string> out;
    for (const auto* r : rows()) {
        out.push_back(r->action);
    }
    return out;
}

MenuFocus* ControlsPanel::focus() const {
    auto* p = page.get();
    return p ? p->getComponent<MenuFocus>() : nullptr;
}

bool ControlsPanel::shown() const {
    const auto* p = page.get();
    // Still true for the rest of the frame in which Hide closed the page, so code that asks later
    // in that frame does not take the page for long gone.
    return (p && p->activeInHierarchy()) || finishedFrame_ == world().time().frameCount;
}

void ControlsPanel::start() {
    refresh();
}

void ControlsPanel::Open() {
    if (auto* o = optionsPage.get()) {
        o->setActive(false);
    }
    if (auto* p = page.get()) {
        p->setActive(true);
    }
    say("Choose a key or pad button to change it.");
    refresh();
}

void ControlsPanel::Hide() {
    // Dropping the wait here also lifts the suspension at once, rather than on a later update as
    // after finish.
    waiting_.clear();
    if (auto* f = focus()) {
        f->suspended = false;
    }
    // The frame is noted only if the page was really up, so hiding it twice does not make shown
    // report true again.
    if (auto* p = page.get(); p && p->activeSelf()) {
        p->setActive(false);
        finishedFrame_ = world().time().frameCount;
    }
}

void ControlsPanel::Back() {
    Hide();
    if (auto* o = optionsPage.get()) {
        o->setActive(true);
    }
}

void ControlsPanel::refresh() {
    auto* store = world().services().get<engine::SettingsStore>();
    if (!store) {
        return;
    }
    // Read from the settings and not from the live input, so the rows show what has been stored.
    const auto map = ControlBindings::current(*store);
    for (auto* r : rows()) {
        // Only the column being remapped shows the dots; the row's other column keeps its
        // bindings.
        const bool waitingHere = r->action == waiting_;
        setText(r->keysText, waitingHere && !waitingPad_
                                 ? "..."
                                 : keysShown(ControlBindings::keysOf(map, r->action)));
        setText(r->padText, waitingHere && waitingPad_
                                ? "..."
                                : padShown(ControlBindings::padOf(map, r->action)));
    }
}

void ControlsPanel::say(const std::string& message) {
    setText(status, message);
}

void ControlsPanel::ChooseKey(std::string action) {
    choose(std::move(action), false);
}

void ControlsPanel::ChoosePad(std::string action) {
    choose(std::move(action), true);
}

void ControlsPanel::choose(std::string action, bool pad) {
    const auto* r = row(action);
    if (!r) {
        return;
    }
    // Choosing the same row and column again cancels the wait. Choosing a different one moves the
    // wait there.
    if (waiting_ == action && waitingPad_ == pad) {
        finish("Unchanged.");
        return;
    }
    waiting_ = std::move(action);
    waitingPad_ = pad;
    // update ignores input until a later frame than this one.
    chosenFrame_ = world().time().frameCount;
    if (auto* f = focus()) {
        f->suspended = true;
    }
    say(pad ? "Press a pad button for " + r->title + " (Back or Esc cancels)."
            : "Press a key for " + r->title + " (Esc cancels).");
    refresh();
}

// Leaves the focus suspended on purpose: update lifts it in a later frame. The wait is cleared
// before refresh, or the row would go on showing the dots.
void ControlsPanel::finish(const std::string& message) {
    waiting_.clear();
    finishedFrame_ = world().time().frameCount;
    say(message);
    refresh();
}

void ControlsPanel::RestoreDefaults() {
    if (auto* store = world().services().get<engine::SettingsStore>()) {
        // The entries have to be removed before apply, which reads the settings again. The finish
        // below also ends a wait that was still open.
        ControlBindings(actions()).restoreDefaults(*store);
        ControlBindings::apply(world());
    }
    finish("Default controls restored.");
}

void ControlsPanel::take(const std::string& shown, const Assign& assign) {
    auto* store = world().services().get<engine::SettingsStore>();
    // Looked up while waiting_ still names the action, since finish clears it. The message below
    // needs the row's title.
    const auto* r = row(waiting_);
    if (!store || !r) {
        finish("");
        return;
    }
    // This only stores the binding; apply then makes it work in the running game.
    const auto result = assign(ControlBindings(actions()), *store, waiting_);
    ControlBindings::apply(world());
    std::string message = r->title + ": " + shown + ".";
    // If F was on Fire and Jump gave up Space for it, this reads "F was on Fire; Fire now has
    // Space." Without a clash no row matches and the plain message stays.
    if (const auto* other = row(result.clashWith)) {
        message = shown + " was on " + other->title + "; " + other->title + " now has " +
                  (result.gaveBack.empty() ? "nothing" : result.gaveBack) + ".";
    }
    finish(message);
}

void ControlsPanel::takeKey(const std::string& key) {
    take(key, [&](const ControlBindings& b, engine::SettingsStore& store, const std::string& a) {
        return b.assignKey(store, a, key);
    });
}

void ControlsPanel::takePad(int button) {
    const auto b = static_cast<engine::GamepadButton>(button);
    take(std::string(engine::gamepadButtonLabel(b)),
         [&](const ControlBindings& bindings, engine::SettingsStore& store, const std::string& a) {
             return bindings.assignPad(store, a, b);
         });
}

void ControlsPanel::update() {
    const auto frame = world().time().frameCount;
    if (waiting_.empty()) {
        // The key that ended the wait has been seen by everything this frame.
        if (auto* f = focus(); f && f->suspended && frame > finishedFrame_) {
            f->suspended = false;
        }
        return;
    }
    const auto* input = world().services().get<engine::Input>();
    // The press that chose the row is not the new binding.
    if (!input || frame <= chosenFrame_) {
        return;
    }
    // Escape cancels in both modes, so it cannot be bound here as a key, and Back cannot be bound
    // as a pad button. While a key is awaited, Back is not looked at.
    if (input->getKeyDown("Escape") ||
        (waitingPad_ && input->getGamepadButtonDown(engine::GamepadButton::Back))) {
        finish("Unchanged.");
        return;
    }
    if (waitingPad_) {
        // If several buttons go down in one frame, the lowest number wins. Keys other than Escape
        // are ignored during this wait.
        for (int b = 0; b < engine::kGamepadButtonCount; ++b) {
            if (input->getGamepadButtonDown(static_cast<engine::GamepadButton>(b))) {
                takePad(b);
                return;
            }
        }
        return;
    }
    for (int code = 0; code < engine::kKeyCount; ++code) {
        if (input->getKeyDown(code)) {
            const std::string name = engine::keyNameOf(code);
            // Bindings are stored by name, so a key without one is passed over and the search goes
            // on.
            if (!name.empty()) {
                takeKey(name);
                return;
            }
        }
    }
}

PROWL_COMPONENT(BindingRow) {
    t.field("action", &BindingRow::action)
        .field("title", &BindingRow::title)
        .field("keysText", &BindingRow::keysText)
        .field("padText", &BindingRow::padText);
}

// The strings are registered apart from the member names, so renaming a member does not change the
// name it is registered under.
PROWL_COMPONENT(ControlsPanel) {
    t.field("page", &ControlsPanel::page)
        .field("optionsPage", &ControlsPanel::optionsPage)
        .field("status", &ControlsPanel::status)
        .op("Open", &ControlsPanel::Open)
        .op("Back", &ControlsPanel::Back)
        .op("ChooseKey", &ControlsPanel::ChooseKey)
        .op("ChoosePad", &ControlsPanel::ChoosePad)
        .op("RestoreDefaults", &ControlsPanel::RestoreDefaults);
}

} // namespace game
