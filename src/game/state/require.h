#pragma once

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

#include <string>
#include <vector>

namespace game {

// A scene reference that must be set where it is used; an unset or removed one ends the current
// callback with the world's one-line report.
[[noreturn]] inline void missingReference(const engine::Component& self, const std::string& field) {
    throw engine::MissingReference(self.gameObject().name() + ": " + self.typeName() + ": " +
                                   field + " is not assigned");
}

template <class T>
T& require(const engine::Handle<T>& handle, const engine::Component& self, const char* field) {
    T* target = handle.get();
    if (!target) {
        missingReference(self, field);
    }
    return *target;
}

// Element `index` of a list of references; a short list counts as unassigned.
template <class T>
T& requireAt(const std::vector<engine::Handle<T>>& list, long long index,
             const engine::Component& self, const char* field) {
    T* target = index >= 0 && index < static_cast<long long>(list.size())
                    ? list[static_cast<std::size_t>(index)].get()
                    : nullptr;
    if (!target) {
        missingReference(self, std::string(field) + "[" + std::to_string(index) + "]");
    }
    return *target;
}

// Child `index` of an object's transform.
inline engine::GameObject& requireChild(engine::GameObject& parent, std::size_t index,
                                        const engine::Component& self, const char* what) {
    if (index >= parent.transform().childCount()) {
        // Appended in place: the chained + form trips GCC 12's -Warray-bounds (a false alarm) when
        // the library headers come precompiled.
        missingReference(self, std::string(what).append(" child ").append(std::to_string(index)));
    }
    return parent.transform().child(index).gameObject();
}

// A component a referenced object must carry; the report names both.
template <class T>
T& requireComponent(engine::GameObject& object, const engine::Component& self, const char* what) {
    T* c = object.getComponent<T>();
    if (!c) {
        const engine::TypeInfo* type = engine::ComponentRegistry::instance().find(typeid(T));
        throw engine::MissingReference(self.gameObject().name() + ": " + self.typeName() + ": " +
                                       what + " ('" + object.name() + "') has no " +
                                       (type ? type->name : std::string("such")) + " component");
    }
    return *c;
}

} // namespace game
