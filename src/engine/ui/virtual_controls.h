#pragma once

// On-screen controls for touch screens that the desktop drives too.
//
//   Scene files place VirtualJoystick and VirtualButton components (virtual_joystick.h,
//   virtual_button.h): a name (the object's name when left out), a screen anchor and an offset
//   in layout units, sizes, colours; joysticks also carry per-axis names, speeds and actions, a
//   dead zone, an optional target they move, and `movementStick`, which lets WASD / arrows / the
//   d-pad / the left pad stick (the engine input axes named by its axes, "Horizontal" and
//   "Vertical" by default) drive it while no finger holds it. Buttons are also held by the
//   engine input button of the same name (Space "Jump", Shift "Sprint", Ctrl "Fire1", E/Q
//   "Fire3"). A control hidden, switched off or under a switched-off Canvas does nothing.
//
//   Game code reaches the service as world.services().get<engine::VirtualControls>():
//     Connection c = controls->onJoystickMoved([](const JoystickMotion& m) { m.name, m.x, m.y });
//     Connection r = controls->onJoystickReleased([](const JoystickMotion& m) { ... });
//       Keep the Connection while subscribed (reset it in onDisable); moved comes every frame a
//       stick is off centre, released once when it comes back (finger lifted, keys let go and
//       eased back, stick hidden). Both arrive before the frame's update().
//     controls->button("Jump") / buttonDown("Jump") / buttonUp("Jump")   held / this frame
//     controls->axis("Horizontal")                                       -1..1, joysticks' axes
//     VirtualJoystick* stick = controls->joystick("Move_Turn_Joystick1");
//     stick->setSpeeds(60, 6); stick->axes(); stick->xAxis.speed
//   Unknown names log once and read false / 0; a known control that is hidden reads the same
//   without a log line.
//
//   update(dt) runs once a frame in the controls phase, after input and before the clock; pointers
//   a control takes are claimed (Input::claimPointer) so touch gestures skip them. A press that
//   starts on a UI Selectable (a Button over a stick's area) is left to the UI.

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/ui/virtual_button.h"
#include "engine/ui/virtual_joystick.h"
#include "engine/ui/virtual_signal.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Input;
class World;

// One joystick notification; `joystick` is valid for the call only, and null when the release
// comes from a stick that was hidden or removed.
struct JoystickMotion {
    std::string_view name;
    float x = 0.0f;
    float y = 0.0f;
    VirtualJoystick* joystick = nullptr;
};

// Takes the frame's pointers and keys in the controls phase, before the touches and the update.
class VirtualControls : public System {
public:
    SystemPlace place() const override { return SystemPlace::Controls; }
    using Listener = Signal<JoystickMotion>::Listener;

    VirtualControls() = default;
    VirtualControls(const VirtualControls&) = delete;
    VirtualControls& operator=(const VirtualControls&) = delete;
    // Detaches from a world it is still attached to.
    ~VirtualControls() override;

    // Provides the service to the world and takes the controls already shown.
    void attach(World& world);
    void detach(World& world);

    // Pointers onto controls, keys and sticks into axes and buttons, notifications, actions.
    void update(float dt);
    void updateControls(World& /*world*/, float dt) override { update(dt); }
    // A new scene does not hear that the old scene's sticks went away.
    void sceneLoaded(World& world) override;

    [[nodiscard]] Connection onJoystickMoved(Listener listener) {
        return moved_.connect(std::move(listener));
    }
    [[nodiscard]] Connection onJoystickReleased(Listener listener) {
        return released_.connect(std::move(listener));
    }

    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    float axis(std::string_view name) const;
    // The first live joystick of that name, or nullptr (not logged: the game looks every frame).
    VirtualJoystick* joystick(std::string_view name) const;
    VirtualButton* findButton(std::string_view name) const;

    const std::vector<Handle<VirtualJoystick>>& joysticks() const { return joysticks_; }
    const std::vector<Handle<VirtualButton>>& buttons() const { return buttons_; }

    // Controls register themselves while enabled.
    void add(VirtualJoystick& joystick);
    void remove(VirtualJoystick& joystick);
    void add(VirtualButton& button);
    void remove(VirtualButton& button);

private:
    void takePointers(Input& input);
    void notify(VirtualJoystick& stick);
    template <class Pred> bool anyButton(std::string_view name, Pred pred) const;
    void unknown(std::string_view kind, std::string_view name) const;

    World* world_ = nullptr;
    std::vector<Handle<VirtualJoystick>> joysticks_;
    std::vector<Handle<VirtualButton>> buttons_;
    // Sticks that went away while off centre: released at the next update.
    std::vector<std::string> pendingReleases_;
    // Names ever registered: asking for one whose control is hidden is not a mistake.
    std::set<std::string, std::less<>> knownButtons_, knownAxes_;
    mutable std::set<std::string, std::less<>> warned_;
    Signal<JoystickMotion> moved_;
    Signal<JoystickMotion> released_;
};

} // namespace engine
