#pragma once

namespace engine {

class World;

// An engine service that takes part in the frame (physics, animation, navigation, audio, render,
// settings). Hooks are called in the order systems were added.
class System {
public:
    virtual ~System() = default;
    virtual void fixedStep(World& /*world*/, float /*dt*/) {}
    virtual void afterUpdate(World& /*world*/, float /*dt*/) {}
    virtual void lateFrame(World& /*world*/, float /*dt*/) {}
    virtual void endFrame(World& /*world*/) {}
    // Just before the objects of a replaced scene are removed.
    virtual void sceneUnloading(World& /*world*/) {}
    // Once a loaded scene's objects exist and have woken up.
    virtual void sceneLoaded(World& /*world*/) {}
};

} // namespace engine
