#pragma once

#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class LoadWork;
class Transform;
class World;
struct TypeInfo;

// Base of every component. Behaviours override the hooks; the world calls them in this order of
// life: awake, onEnable, start (just before the first update), then each frame fixedUpdate (per
// physics step), update, lateUpdate, onGui (while drawing); trigger hooks as contacts change;
// onDisable when hidden or switched off, onDestroy when removed. Hidden objects run nothing.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo* type() const { return type_; }
    // The registered type name, or "Component" for unregistered engine internals.
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return !token_->alive; }

    template <class T> T* getComponent() const;
    template <class T = Component> Handle<T> handle() {
        return Handle<T>(static_cast<T*>(this), token_);
    }

    // Starts a timed sequence owned by this component; it runs until its first wait right away.
    // All of them stop when the object is removed or hidden.
    void startCoroutine(Task task);
    void stopAllCoroutines();
    std::size_t runningCoroutines() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onGui() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Before its scene goes live (the object built, not yet awake): asks for what its awake
    // will need made, on workers and in main-thread steps the loader spreads over frames.
    virtual void prepareLoad(LoadWork& /*work*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class CoroutineScheduler;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    std::vector<std::shared_ptr<CoroutineRecord>> coroutines_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered and onDisable not yet
    bool pendingDestroy_ = false;
    // Which per-frame hooks the concrete type overrides; the world only calls those.
    std::uint8_t hooks_ = 0xFF;
    std::array<std::size_t, 3> liveIndex_{
        static_cast<std::size_t>(-1), static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};

public:
    enum Hook : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kTriggers = 8 };
    template <class T> static constexpr std::uint8_t hooksOf() {
        std::uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) {
            m |= kFixedUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) {
            m |= kUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) {
            m |= kLateUpdate;
        }
        using TriggerHook = void (Component::*)(Collider&);
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), TriggerHook> ||
                      !std::is_same_v<decltype(&T::onTriggerExit), TriggerHook>) {
            m |= kTriggers;
        }
        return m;
    }
    void setHooks(std::uint8_t hooks) { hooks_ = hooks; }
    // Whether trigger contacts mean anything to it (unknown types count as listening).
    bool hearsTriggers() const { return (hooks_ & kTriggers) != 0; }
};

} // namespace engine
