#pragma once

#include "engine/core/handle.h"
#include "engine/core/load_context.h"
#include "engine/core/value.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
struct OperationInfo;

// One entry of a button's or slider's wiring in a scene file:
//   {"target": "path/to/object", "component": "QuestManager", "operation": "SkipLevel",
//    "argument": 3}
// The component type and its operation are checked when the file loads.
struct UiCall {
    Handle<GameObject> target;
    std::string component;
    std::string operation;
    Value argument;
    bool hasArgument = false;
    const OperationInfo* op = nullptr;

    static constexpr std::string_view contentTypeName = "{target, component, operation, argument}";

    static void decodeContent(const nlohmann::json& j, UiCall& out, LoadContext& ctx);
    // Calls the operation on the target's component; a missing target or component logs a line.
    // `fallback` is passed when the entry has no argument of its own (a slider's value).
    void invoke(const Value& fallback = {}) const;
};

void invokeAll(const std::vector<UiCall>& calls, const Value& fallback = {});

// A scene-file value as an operation argument: null, bool, whole number, number, string, [x,y,z].
bool jsonToValue(const nlohmann::json& j, Value& out);

} // namespace engine
