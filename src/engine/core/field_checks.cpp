#include "engine/core/field_checks.h"

#include "engine/core/log.h"
#include "engine/core/name_checks.h"
#include "engine/core/object.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The first number of `value` (or of its lists) outside [lo, hi].
const nlohmann::json* firstOutside(const nlohmann::json& value, double lo, double hi) {
    if (value.is_number()) {
        const double v = value.get<double>();
        return v < lo || v > hi ? &value : nullptr;
    }
    if (value.is_array()) {
        for (const auto& e : value) {
            if (const auto* out = firstOutside(e, lo, hi)) {
                return out;
            }
        }
    }
    return nullptr;
}

void collectStrings(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_array()) {
        for (const auto& e : value) {
            collectStrings(e, out);
        }
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        out += (out.empty() ? "" : ", ") + n;
    }
    return out;
}

void checkRange(const FieldInfo& field, const nlohmann::json& value, Component& target,
                LoadContext& ctx) {
    if (!field.min && !field.max) {
        return;
    }
    const double lo = field.min.value_or(-std::numeric_limits<double>::infinity());
    const double hi = field.max.value_or(std::numeric_limits<double>::infinity());
    const nlohmann::json* outside = firstOutside(value, lo, hi);
    if (!outside) {
        return;
    }
    const std::string problem = outside->dump() + " is out of range: " + rangeText(field);
    if (!field.clampOnLoad || !field.clamp || !field.clamp(target, lo, hi)) {
        ctx.report(problem);
    } else if (ctx.checking()) {
        ctx.report(problem + "; loading clamps it");
    } else {
        log(ctx.where() + ": " + problem + "; clamped");
    }
}

void checkEnumIndex(const FieldInfo& field, const nlohmann::json& value, LoadContext& ctx) {
    if (field.enumValues.empty() || !value.is_number_integer()) {
        return;
    }
    const long long index = value.get<long long>();
    if (index < 0 || index >= static_cast<long long>(field.enumValues.size())) {
        ctx.report("no value " + std::to_string(index) + " (one of " + joined(field.enumValues) +
                   ")");
    }
}

void deferNameChecks(const FieldInfo& field, const nlohmann::json& value, Component& target,
                     LoadContext& ctx) {
    if (field.nameKind.empty()) {
        return;
    }
    std::vector<std::string> names;
    collectStrings(value, names);
    for (auto& name : names) {
        if (name.empty()) {
            continue;
        }
        ctx.defer([kind = field.nameKind, name = std::move(name),
                   holder = &target.gameObject()](LoadContext& c) {
            const NameChecks::Check* check = NameChecks::instance().find(kind);
            if (!check) {
                return;
            }
            if (std::string problem = (*check)(name, *holder); !problem.empty()) {
                c.report(problem);
            }
        });
    }
}

} // namespace

std::string rangeText(const FieldInfo& field) {
    if (field.min && field.max) {
        return "[" + numberText(*field.min) + ", " + numberText(*field.max) + "]";
    }
    if (field.min) {
        return "at least " + numberText(*field.min);
    }
    if (field.max) {
        return "at most " + numberText(*field.max);
    }
    return {};
}

void checkLoadedField(const FieldInfo& field, const nlohmann::json& value, Component& target,
                      LoadContext& ctx) {
    checkRange(field, value, target, ctx);
    if (ctx.checking()) {
        checkEnumIndex(field, value, ctx);
        deferNameChecks(field, value, target, ctx);
    }
}

} // namespace engine
