/*
 * Owns the description of each component type and finds it by name or by C++ type. Member lookups
 * start at the type itself and climb the chain of registered bases, so the nearest declaration
 * wins when a name is repeated.
 */
#include "engine/core/registry.h"

#include "engine/core/log.h"

#include <cstdlib>

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::insert(std::unique_ptr<TypeInfo> info) {
    if (byName_.count(info->name)) {
        // Two types under one name would make scene files ambiguous; a build mistake.
        log("Component type registered twice: " + info->name);
        std::abort();
    }
    // byType_ only borrows the pointer, so it is taken before ownership moves into byName_. The
    // TypeInfo stays at the same address, which keeps both maps valid.
    byType_[info->type] = info.get();
    byName_.emplace(info->name, std::move(info));
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : byName_) {
        out.push_back(name);
    }
    return out;
}

const FieldInfo* TypeInfo::findField(std::string_view field) const {
    // Bases are resolved at each lookup rather than at registration, so a base may be registered
    // after the types derived from it. An unregistered base ends the walk.
    for (const TypeInfo* t = this; t; t = ComponentRegistry::instance().find(t->baseType)) {
        for (const auto& f : t->fields) {
            if (f.name == field) {
                return &f;
            }
        }
        // void is the default baseType and means that no base was declared.
        if (t->baseType == typeid(void)) {
            break;
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view op) const {
    for (const TypeInfo* t = this; t; t = ComponentRegistry::instance().find(t->baseType)) {
        for (const auto& o : t->operations) {
            if (o.name == op) {
                return &o;
            }
        }
        if (t->baseType == typeid(void)) {
            break;
        }
    }
    return nullptr;
}

} // namespace engine
