#pragma once

// Internal to the physics module: scene-file fields that go through a component's setter.

#include "engine/core/decode.h"

#include <type_traits>

namespace engine {

template <class T, class V> auto setterField(void (T::*set)(V)) {
    return [set](T& c, const nlohmann::json& j, LoadContext& ctx) {
        std::decay_t<V> v{};
        decode(j, v, ctx);
        (c.*set)(v);
    };
}

} // namespace engine
