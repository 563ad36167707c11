#pragma once

namespace engine {

class World;

// Where a system's hooks run among the other systems' within every phase of the frame (see
// World::step), earliest first. The place, not the order systems were added in, decides.
enum class SystemPlace {
    Input,      // the frame's input begins
    Window,     // window events, input fed from elsewhere (autoplay, replay); drawing
    Physics,    // the Bullet step, trigger delivery; bodies back onto transforms
    Navigation, // navigation agents
    Animation,  // animators and clip players
    Audio,      // the listener and the sources
    Render,     // what the camera sees this frame
    Ui,         // layout, pointer presses, clicks
    Settings,   // the frame's settings writes committed
    Controls,   // on-screen joysticks and buttons
    Touches,    // gameplay touches
    Scenes,     // requested scene loads
    Watchers,   // observers of the whole frame (the autoplay rig)
};

// An engine service that takes part in the frame (input, physics, animation, navigation, audio,
// render, UI, settings). Each hook is one phase of World::step.
class System {
public:
    virtual ~System() = default;
    virtual SystemPlace place() const = 0;
    // False when the frame cannot go on (the window was closed): nothing else of it runs.
    virtual bool gatherInput(World& /*world*/, float /*dt*/) { return true; }
    virtual void updateControls(World& /*world*/, float /*dt*/) {}
    virtual void fixedStep(World& /*world*/, float /*dt*/) {}
    virtual void afterUpdate(World& /*world*/, float /*dt*/) {}
    virtual void lateFrame(World& /*world*/, float /*dt*/) {}
    virtual void endFrame(World& /*world*/) {}
    virtual void drawFrame(World& /*world*/) {}
    // Just before the objects of a replaced scene are removed.
    virtual void sceneUnloading(World& /*world*/) {}
    // Once a loaded scene's objects exist and have woken up.
    virtual void sceneLoaded(World& /*world*/) {}
};

} // namespace engine
