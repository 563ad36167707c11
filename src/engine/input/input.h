#pragma once

#include "engine/core/math.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/input/key_names.h"
#include "engine/input/pointer.h"

#include <bitset>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

union SDL_Event;

namespace engine {

// Keyboard, mouse, touch and gamepads behind one set of names. Each frame the window owner calls
// beginFrame and then handleEvent for every event; tests use the synthetic entry points instead.
// "Down" and "Up" are true only on the frame the change happened; "held" from press to release.
// SDL's events are turned into calls of the synthetic entry points, and every such call of the
// frame is kept in the journal, so a frame's input can be recorded and applied again. Presses of
// what is already down and releases of what is already up change nothing and are left out (pads
// and bots repeat their whole state every frame).
class Input {
public:
    explicit Input(InputMap map = InputMap::defaults());
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void setMap(InputMap map);
    const InputMap& map() const { return map_; }
    // Adds or replaces by name.
    void defineAxis(AxisBinding axis);
    void defineButton(ButtonBinding button);

    // Ends the previous frame: clears this-frame flags and deltas, drops ended pointers.
    void beginFrame(float deltaTime);
    void handleEvent(const SDL_Event& event);
    void setScreenSize(int width, int height);
    Vec2 screenSize() const { return screen_; }
    // Lets go of everything held, as when the window loses focus.
    void releaseAll();
    // Whether the window has the keyboard focus (true without a window).
    bool focused() const { return focused_; }
    void setFocused(bool focused);

    // The events that reached this input since beginFrame, in order.
    const std::vector<InputEvent>& journal() const { return journal_; }
    // Makes the change the event stands for, as its entry point would (and journals it).
    void apply(const InputEvent& event);

    // Keys by name (see key_names.h); an unknown name logs once and reads false.
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    bool getKey(int code) const;
    bool getKeyDown(int code) const;
    bool getKeyUp(int code) const;
    bool anyKey() const;
    bool anyKeyDown() const;

    // Named axes and buttons; an unknown name logs once and reads 0 / false.
    float getAxis(std::string_view name) const;
    // No smoothing: keys give exactly -1, 0 or 1.
    float getAxisRaw(std::string_view name) const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    bool hasAxis(std::string_view name) const;
    bool hasButton(std::string_view name) const;

    // Mouse, in window pixels (origin top-left); buttons 0 left, 1 right, 2 middle.
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    float scrollDelta() const { return wheel_; }
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;

    // Fingers and the mouse (as a finger while its left button is down) in one list, including
    // those that ended this frame. touchCount counts the ones still down, the mouse included.
    const std::vector<Pointer>& pointers() const { return pointers_; }
    const Pointer* pointer(int id) const;
    std::vector<Pointer> touches() const;
    int touchCount() const;
    // Marks the pointer as taken by an on-screen control until it ends; unknown ids are ignored.
    void claimPointer(int id);

    // Keeps the mouse cursor inside the window while playing on a desktop (the window owner
    // applies it; clicks and the pointer position still work).
    void setCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool cursorLocked() const { return cursorLocked_; }

    // Gamepads, all connected pads together.
    int gamepadCount() const { return static_cast<int>(pads_.size()); }
    bool getGamepadButton(GamepadButton button) const;
    bool getGamepadButtonDown(GamepadButton button) const;
    bool getGamepadButtonUp(GamepadButton button) const;
    // The value furthest from rest over all pads.
    float gamepadAxis(GamepadAxis axis) const;

    // Synthetic input, as the matching events would give.
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);
    void pressKey(int code);
    void releaseKey(int code);
    void movePointer(Vec2 position);
    void pointerDown(int button = 0);
    void pointerUp(int button = 0);
    void scroll(float notches);
    // Fingers are told apart by `finger`, any number the caller likes; positions in pixels.
    void touchDown(std::int64_t finger, Vec2 position);
    void touchMove(std::int64_t finger, Vec2 position);
    void touchUp(std::int64_t finger, Vec2 position);
    void touchCancel(std::int64_t finger);
    void connectGamepad(int pad);
    void disconnectGamepad(int pad);
    // Connects the pad if it is not already.
    void setGamepadAxis(GamepadAxis axis, float value, int pad = 0);
    void setGamepadButton(GamepadButton button, bool down, int pad = 0);

private:
    using Keys = std::bitset<kKeyCount>;
    using PadButtons = std::bitset<kGamepadButtonCount>;

    bool focused_ = true;
    struct Pad {
        int id = 0;
        void* controller = nullptr; // SDL_GameController, when a real device
        float axes[kGamepadAxisCount] = {};
        PadButtons held, down, up;
    };
    struct Axis {
        AxisBinding binding;
        std::vector<int> positive, negative;
        mutable float value = 0.0f;
    };
    struct Button {
        ButtonBinding binding;
        std::vector<int> keys;
    };

    void note(const InputEvent& event) { journal_.push_back(event); }
    void keyChange(int code, bool down);
    void resolve();
    std::vector<int> resolveKeys(const std::vector<std::string>& names, const std::string& owner);
    int keyCode(std::string_view name) const;
    const Axis* findAxis(std::string_view name) const;
    const Button* findButton(std::string_view name) const;
    void stepAxes() const;
    float digital(const Axis& axis) const;
    float analog(const Axis& axis) const;
    void warnOnce(const std::string& what) const;

    Pad* findPad(int id);
    Pad& padFor(int id);
    void removePad(int id);
    void padButton(Pad& pad, int button, bool down);
    void padAxis(Pad& pad, int axis, float value);
    void openController(int deviceIndex);

    int freePointerId() const;
    Pointer* findPointer(int id);
    void pointerPress(int id, Vec2 position, bool isMouse);
    void pointerMoveTo(Pointer& p, Vec2 position);
    void pointerEnd(int id, Vec2 position, PointerPhase phase);
    void mouseButton(int button, bool down);

    InputMap map_;
    std::vector<Axis> axes_;
    std::vector<Button> buttons_;

    Keys keysHeld_, keysDown_, keysUp_;
    static constexpr int kMouseButtons = 5;
    bool mouseHeld_[kMouseButtons] = {};
    bool mouseDown_[kMouseButtons] = {};
    bool mouseUp_[kMouseButtons] = {};
    Vec2 mouse_{0.0f};
    Vec2 mouseDelta_{0.0f};
    float wheel_ = 0.0f;
    Vec2 screen_{1280.0f, 720.0f};

    std::vector<Pointer> pointers_;
    std::unordered_map<std::int64_t, int> fingerIds_;
    int mousePointer_ = -1;

    std::vector<Pad> pads_;
    PadButtons releasedByRemoval_;

    std::vector<InputEvent> journal_;
    float dt_ = 0.0f;
    mutable bool stepPending_ = false;
    mutable std::set<std::string, std::less<>> warned_;
    bool cursorLocked_ = false;
};

} // namespace engine
