#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class World;

// An entity of the scene: name, tag, layer, shown flag, transform and components.
class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object; behaviours below it get onEnable / onDisable as the hierarchy's
    // shown state changes, and hidden objects' sequences stop.
    void setActive(bool active);

    Handle<GameObject> handle() { return Handle<GameObject>(this, token_); }
    bool destroyed() const { return !token_->alive; }
    // Order of joining the world: a later object has a larger number (storage order is not it).
    std::uint64_t serial() const { return serial_; }
    bool pendingDestroy() const { return pendingDestroy_; }

    template <class T, class... Args> T& addComponent(Args&&... args);
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeHidden = false) const;
    template <class T> T* getComponentInParent() const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs the named operation on every component of this object that has one; false when
    // nothing received it (which is not an error).
    bool sendMessage(std::string_view operation, const Value& argument = {});

    // Path of names from the scene root, for messages.
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    void refreshActiveInHierarchy();
    // The same, for an object the world has just listed where it belongs.
    void refreshActiveState();
    void applyActiveState(bool active);

    World* world_;
    // Read with the transform for every drawn object each frame: kept on its first cache line.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // false until the world registers it
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool registered_ = false;
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    std::size_t storageIndex_ = 0;
    std::uint64_t serial_ = 0;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    std::vector<std::unique_ptr<Component>> components_;

public:
    // The description this object was built from, so copies of scene objects can be made.
    std::shared_ptr<const void> source;
};

template <class T> T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T> T* GameObject::getComponentInChildren(bool includeHidden) const {
    if (!includeHidden && !activeInHierarchy_) {
        return nullptr;
    }
    if (auto* t = getComponent<T>()) {
        return t;
    }
    for (auto* child : transform_.children()) {
        if (auto* t = child->gameObject().getComponentInChildren<T>(includeHidden)) {
            return t;
        }
    }
    return nullptr;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (auto* c = t->gameObject().getComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

template <class T, class... Args> T& GameObject::addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->setHooks(Component::hooksOf<T>());
    return static_cast<T&>(addComponent(std::move(component)));
}

template <class T> T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

} // namespace engine
