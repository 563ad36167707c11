#pragma once

#include "engine/core/registry.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// What the loader does after reading `value` into `field` of `target`: clamps a value that would
// crash or hang the game (with a log line) and, while checking, reports numbers outside the
// field's range, enum indexes it has no name for, and names that do not exist (once the whole
// file is built).
void checkLoadedField(const FieldInfo& field, const nlohmann::json& value, Component& target,
                      LoadContext& ctx);

// "[0.01, 100]", "at least 1"; empty without bounds.
std::string rangeText(const FieldDescription& field);

} // namespace engine
