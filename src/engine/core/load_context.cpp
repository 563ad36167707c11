/*
 * Keeps the loader's current position for messages and queues work that must wait until the whole
 * file is built. defer saves object, component and field with each fixup, and runDeferred puts
 * them back before running it, so late messages still point at the right place.
 */
#include "engine/core/load_context.h"

namespace engine {

std::string LoadContext::where() const {
    std::string w = file.empty() ? "<content>" : file;
    if (!objectPath.empty()) {
        w += ": object '" + objectPath + "'";
    }
    if (!component.empty()) {
        w += ": component '" + component + "'";
    }
    if (!field.empty()) {
        w += ": field '" + field + "'";
    }
    return w;
}

void LoadContext::fail(std::string_view message) const {
    throw ContentError(where() + ": " + std::string(message));
}

void LoadContext::report(std::string_view message) const {
    if (problems) {
        problems->push_back(where() + ": " + std::string(message));
    }
}

void LoadContext::defer(std::function<void(LoadContext&)> fixup) {
    deferred_.push_back(Deferred{objectPath, component, field, std::move(fixup)});
}

void LoadContext::runDeferred() {
    // Taken out first, so a fixup may call defer while the loop runs; such work waits for the next
    // runDeferred.
    auto work = std::move(deferred_);
    deferred_.clear();
    for (auto& d : work) {
        objectPath = d.objectPath;
        component = d.component;
        field = d.field;
        d.fn(*this);
    }
    objectPath.clear();
    component.clear();
    field.clear();
}

LoadContext::FieldScope::FieldScope(LoadContext& c, std::string name) : ctx(c), saved(c.field) {
    // Indices attach without a dot: points, [2] and size give points[2].size.
    const bool index = !name.empty() && name.front() == '[';
    ctx.field = saved.empty() ? std::move(name) : saved + (index ? "" : ".") + name;
}

LoadContext::FieldScope::~FieldScope() {
    ctx.field = saved;
}

} // namespace engine
