#pragma once

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <string>

namespace game {

// An engine service a behaviour needs now; when the world runs without it, one line says so and
// the caller ends its callback.
template <class T> T* service(const engine::Component& self, const char* what) {
    T* s = self.world().services().get<T>();
    if (!s) {
        engine::log(self.gameObject().name() + ": " + self.typeName() + ": no " + what +
                    " service");
    }
    return s;
}

} // namespace game
