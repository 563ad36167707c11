/*
 * Loads the calls that UI widgets make from scene data and runs them later. decodeContent() checks
 * the entry's shape, looks up the component type and its operation by name and keeps the
 * operation's pointer, while the target object is resolved afterwards through the load context.
 * invoke() then needs just the live target and its component, and passes on either the entry's own
 * argument or the caller's fallback.
 */
#include "engine/ui/ui_call.h"

#include "engine/core/decode.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

bool jsonToValue(const nlohmann::json& j, Value& out) {
    if (j.is_null()) {
        out = std::monostate{};
    } else if (j.is_boolean()) {
        // The integer test must come before the general number test, which accepts integers too: 3
        // becomes an int, 3.0 a float.
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        out = j.get<int>();
    } else if (j.is_number()) {
        out = j.get<float>();
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() &&
               j[2].is_number()) {
        out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    } else {
        return false;
    }
    return true;
}

void UiCall::decodeContent(const nlohmann::json& j, UiCall& out, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected {target, component, operation}, got " + jsonKind(j));
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // Unknown keys are refused so that a misspelt optional \"argument\" does not pass
        // unnoticed.
        if (key != "target" && key != "component" && key != "operation" && key != "argument") {
            LoadContext::FieldScope scope(ctx, key);
            ctx.fail("unknown field");
        }
    }
    for (const char* key : {"target", "component", "operation"}) {
        if (!j.contains(key) || !j[key].is_string()) {
            LoadContext::FieldScope scope(ctx, key);
            ctx.fail("expected a string");
        }
    }
    out.component = j["component"].get<std::string>();
    out.operation = j["operation"].get<std::string>();
    const TypeInfo* type = ComponentRegistry::instance().find(out.component);
    // The lines below rely on fail() not returning, since type is dereferenced right after this
    // check.
    if (!type) {
        LoadContext::FieldScope scope(ctx, "component");
        ctx.fail("no component type '" + out.component + "'");
    }
    out.op = type->findOperation(out.operation);
    if (!out.op) {
        LoadContext::FieldScope scope(ctx, "operation");
        ctx.fail(out.component + " has no operation '" + out.operation + "'");
    }
    out.hasArgument = j.contains("argument");
    if (out.hasArgument && !jsonToValue(j["argument"], out.argument)) {
        LoadContext::FieldScope scope(ctx, "argument");
        ctx.fail("expected null, true/false, a number, a string or [x, y, z]");
    }
    LoadContext::FieldScope scope(ctx, "target");
    deferObjectReference(j["target"], out.target, ctx);
    if (ctx.checking()) {
        // Runs after the reference is resolved: a target without the component does nothing.
        ctx.defer([&out](LoadContext& c) {
            if (GameObject* object = out.target.get();
                object && !object->getComponent(out.component)) {
                c.report("'" + object->path() + "' has no " + out.component + " to call " +
                         out.operation + " on");
            }
        });
    }
}

void UiCall::invoke(const Value& fallback) const {
    GameObject* object = target.get();
    if (!object) {
        log("UI: the target of " + component + "." + operation + " no longer exists");
        return;
    }
    Component* c = object->getComponent(component);
    if (!c || !op) {
        log("UI: " + object->path() + " has no " + component + " for " + operation);
        return;
    }
    // An explicit null argument still counts as one and wins over the fallback.
    op->call(*c, hasArgument ? argument : fallback);
}

void invokeAll(const std::vector<UiCall>& calls, const Value& fallback) {
    // A call may change the list (a scene load); copy first.
    const auto copy = calls;
    // Entries after a call that changed the list still run; one whose target is gone by then logs
    // a line.
    for (const auto& call : copy) {
        call.invoke(fallback);
    }
}

} // namespace engine
