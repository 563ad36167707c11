/*
 * Builds the default controls as plain data: keys are kept by name and turned into codes later,
 * while pad controls are enum values. The names also form the keys of stored remappings, such as
 * "Keys.Jump", so renaming an entry leaves a player's stored text for it unread.
 */
#include "engine/input/input_map.h"

namespace engine {

InputMap InputMap::defaults() {
    using B = GamepadButton;
    InputMap map;

    AxisBinding horizontal{.name = "Horizontal",
                           .positiveKeys = {"D", "Right"},
                           .negativeKeys = {"A", "Left"},
                           .positiveButtons = {B::DpadRight},
                           .negativeButtons = {B::DpadLeft},
                           .stick = GamepadAxis::LeftX};
    // SDL reports a stick pushed up as negative, so it is inverted to agree with W and Up: -0.8
    // reads as 0.8.
    AxisBinding vertical{.name = "Vertical",
                         .positiveKeys = {"W", "Up"},
                         .negativeKeys = {"S", "Down"},
                         .positiveButtons = {B::DpadUp},
                         .negativeButtons = {B::DpadDown},
                         .stick = GamepadAxis::LeftY,
                         .invertStick = true};
    // At the default mouseScale of 0.1, 10 pixels of travel make 1 unit.
    AxisBinding mouseX{.name = "Mouse X", .stick = GamepadAxis::RightX, .mouse = MouseMotion::X};
    AxisBinding mouseY{.name = "Mouse Y",
                       .stick = GamepadAxis::RightY,
                       .invertStick = true,
                       .mouse = MouseMotion::Y};
    // The look axis shared with the on-screen look pad and the camera rig.
    AxisBinding look{.name = "Look", .stick = GamepadAxis::RightX};
    // With no mouse source, unlike "Mouse Y", this axis is not moved by cursor travel.
    AxisBinding lookUp{.name = "LookUp", .stick = GamepadAxis::RightY, .invertStick = true};
    AxisBinding wheel{.name = "Mouse ScrollWheel", .mouse = MouseMotion::Wheel};
    map.axes = {horizontal, vertical, mouseX, mouseY, wheel, look, lookUp};

    // One control may serve several names: East is in Fire2, Interact and Cancel, and Escape in
    // both Cancel and Pause. Code asking for one of these names also sees presses meant for the
    // others.
    map.buttons = {
        {.name = "Jump", .keys = {"Space"}, .buttons = {B::South}},
        {.name = "Sprint",
         .keys = {"Left Shift", "Right Shift"},
         .buttons = {B::LeftShoulder, B::LeftStick}},
        {.name = "Fire1",
         .keys = {"Left Ctrl", "Right Ctrl"},
         .buttons = {B::West, B::RightTrigger}},
        {.name = "Fire2", .keys = {"Left Alt"}, .buttons = {B::East}},
        {.name = "Fire3", .keys = {"E", "Q"}, .buttons = {B::North}},
        // The run toggle, for players without the on-screen button under a finger.
        {.name = "Run", .keys = {"R"}, .buttons = {B::RightShoulder}},
        {.name = "Dodge", .keys = {"C"}, .buttons = {B::LeftTrigger}},
        // Presses whichever of eat and sleep is on screen.
        {.name = "Interact", .keys = {"X"}, .buttons = {B::East}},
        {.name = "Submit", .keys = {"Return", "Keypad Enter"}, .buttons = {B::South}},
        {.name = "Cancel", .keys = {"Escape"}, .buttons = {B::East}},
        {.name = "Pause", .keys = {"Escape", "P"}, .buttons = {B::Start}},
    };
    return map;
}

} // namespace engine
