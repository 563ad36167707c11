/*
 * Carries an object's changes to its world and down the transform tree. Renames and retags are
 * reported along with the old value, while a change of shown state switches the object's
 * components first and then moves on to its children. The shown state is cached in
 * activeInHierarchy_, so whatever affects it has to be pushed down through applyActiveState.
 * Component loops go by index because the code they call may add components and so reallocate the
 * vector.
 */
#include "engine/core/object.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Handles share these tokens, so they are marked dead before any member is destroyed; a
    // component's destructor already sees its owner as destroyed.
    token_->alive = false;
    for (auto& c : components_) {
        c->token_->alive = false;
    }
}

void GameObject::setName(std::string name) {
    if (name == name_) {
        return;
    }
    std::string old = std::move(name_);
    name_ = std::move(name);
    world_->onNameChanged(*this, old);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) {
        return;
    }
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_->onTagChanged(*this, old);
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    if (registered_) {
        world_->onParentChanged(*this);
    }
    refreshActiveState();
}

void GameObject::refreshActiveState() {
    const Transform* p = transform_.parent();
    const bool parentShown = !p || p->gameObject().activeInHierarchy_;
    // Detached objects (still being loaded) count as hidden until the world adopts them.
    applyActiveState(registered_ && activeSelf_ && parentShown);
}

void GameObject::applyActiveState(bool active) {
    // Stopping here also spares the subtree: children depend on this object only through the
    // cached flag. Toggling activeSelf_ under a hidden parent therefore ends at this test.
    if (active == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = active;
    if (!registered_ || destroyed()) {
        return;
    }
    if (active) {
        // Enabling a component may hide this object again, so the flag is tested before each one;
        // the rest are then left alone.
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            world_->activate(*components_[i]);
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            world_->deactivate(*components_[i]);
            components_[i]->stopAllCoroutines();
        }
    }
    const auto children = transform_.children();
    for (Transform* child : children) {
        GameObject& c = child->gameObject();
        // Passes on the current flag rather than `active`, which a component callback may have
        // made out of date.
        c.applyActiveState(activeInHierarchy_ && c.activeSelf_);
    }
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // typeid on the reference gives the concrete class, not Component. The result is null for an
    // unregistered class, which lookups by name and sendMessage then skip.
    c.type_ = ComponentRegistry::instance().find(typeid(c));
    components_.push_back(std::move(component));
    world_->onComponentAdded(c);
    return c;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (!c->destroyed() && c->type_ && c->type_->name == typeName) {
            return c.get();
        }
    }
    return nullptr;
}

bool GameObject::sendMessage(std::string_view operation, const Value& argument) {
    if (!activeInHierarchy_ || destroyed()) {
        return false;
    }
    bool received = false;
    // The count is taken up front, so components added by an operation do not receive this same
    // message.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *components_[i];
        if (c.destroyed() || !c.type_) {
            continue;
        }
        if (const OperationInfo* op = c.type_->findOperation(operation)) {
            received = true;
            world_->guarded([&] { op->call(c, argument); });
        }
    }
    return received;
}

std::string GameObject::path() const {
    std::string p = name_;
    // Walks up and prepends each parent: C under B under A becomes "B/C", then "A/B/C".
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        p = t->gameObject().name() + "/" + p;
    }
    return p;
}

} // namespace engine
