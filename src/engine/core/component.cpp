/*
 * Ties a component to its owning object and, through it, to the world that runs its hooks and
 * coroutines. The life token, shared with the handles, is marked dead on destruction, so they can
 * tell that the component is gone.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() {
    token_->alive = false;
}

Transform& Component::transform() const {
    return owner_->transform();
}

World& Component::world() const {
    return owner_->world();
}

const std::string& Component::typeName() const {
    static const std::string unnamed = "Component";
    return type_ ? type_->name : unnamed;
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    // Without an owner, or once destroyed, the flag alone changes and no activation or
    // deactivation follows.
    if (!owner_ || destroyed()) {
        return;
    }
    if (enabled) {
        owner_->world().activate(*this);
    } else {
        owner_->world().deactivate(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed();
}

void Component::startCoroutine(Task task) {
    if (!owner_ || destroyed() || !owner_->activeInHierarchy()) {
        return; // hidden objects run nothing, sequences included
    }
    owner_->world().scheduler().start(*this, std::move(task));
}

void Component::stopAllCoroutines() {
    // Works on a copy, so a record leaving coroutines_ during its stop cannot upset the loop.
    auto running = coroutines_;
    for (auto& record : running) {
        CoroutineScheduler::stop(*record);
    }
}

std::size_t Component::runningCoroutines() const {
    return coroutines_.size();
}

} // namespace engine
