#pragma once

#include "engine/core/world.h"

#include <type_traits>

namespace game {

// A lower module sees an interface; the module above that implements it names its component type
// once, from a static initialiser. The world indexes components by exact type, so this is how the
// interface's component is found without the lower module knowing the type.
namespace detail {
template <class I> using ImplementationFinder = I* (*)(const engine::World&, bool);
template <class I> constinit inline ImplementationFinder<I> implementationFinder = nullptr;
} // namespace detail

// The first component of the implementing type, as findObjectOfType finds it; null when none is
// in the world or no module implements the interface.
template <class I> I* findImplementation(const engine::World& world, bool includeHidden = false) {
    auto* find = detail::implementationFinder<I>;
    return find ? find(world, includeHidden) : nullptr;
}

// Names T as the component type that implements I:
//   [[maybe_unused]] static const bool found = implementedBy<LevelEvents, QuestManager>();
template <class I, class T> bool implementedBy() {
    static_assert(std::is_base_of_v<I, T>);
    detail::implementationFinder<I> = [](const engine::World& world, bool includeHidden) -> I* {
        return world.findObjectOfType<T>(includeHidden);
    };
    return true;
}

// A handle to a component through an interface it implements that is not itself a component.
template <class I> engine::Handle<I> interfaceHandle(I* target) {
    auto* component = dynamic_cast<engine::Component*>(target);
    return component ? engine::Handle<I>(target, component->handle().token()) : engine::Handle<I>();
}

} // namespace game
