#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/hud/control_bindings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class SettingsStore;
class Text;
} // namespace engine

namespace game {

class MenuFocus;

// One line of the controls page: an action ("Jump", or an axis direction such as
// "Vertical+"), the name the page calls it by, and the texts that show its keys and pad buttons.
class BindingRow : public engine::Component {
public:
    std::string action;
    std::string title;
    engine::Handle<engine::Text> keysText;
    engine::Handle<engine::Text> padText;
};

// The controls page of the options: each row's keys and pad buttons, remapped by choosing one
// and pressing the new key or pad button (Esc, or the pad's Back, cancels). A key or button that
// another action had is swapped: that action takes the chosen one's old key. Every change is
// stored and put into the input at once; Defaults forgets them all.
class ControlsPanel : public engine::Component {
public:
    engine::Handle<engine::GameObject> page;
    // The options page it opens from and returns to.
    engine::Handle<engine::GameObject> optionsPage;
    engine::Handle<engine::Text> status;

    void start() override;
    void update() override;

    void Open();
    void Back();
    // Hides the page without going back to the options (the whole panel closes).
    void Hide();
    void ChooseKey(std::string action);
    void ChoosePad(std::string action);
    void RestoreDefaults();

    bool shown() const;
    // The action waiting for a key or pad button; empty when none.
    const std::string& waitingFor() const { return waiting_; }

private:
    std::vector<BindingRow*> rows() const;
    const BindingRow* row(const std::string& action) const;
    std::vector<std::string> actions() const;
    void choose(std::string action, bool pad);
    void finish(const std::string& message);
    // Stores what was pressed (`shown` as the page names it) through `assign` and says what
    // changed.
    using Assign = std::function<ControlBindings::Result(
        const ControlBindings&, engine::SettingsStore&, const std::string&)>;
    void take(const std::string& shown, const Assign& assign);
    void takeKey(const std::string& key);
    void takePad(int button);
    void refresh();
    void say(const std::string& message);
    MenuFocus* focus() const;

    std::string waiting_;
    bool waitingPad_ = false;
    std::int64_t chosenFrame_ = -1;
    std::int64_t finishedFrame_ = -1;
};

} // namespace game
