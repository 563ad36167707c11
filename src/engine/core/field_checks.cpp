/*
 * Judges a value just read from JSON against its field's description, then repairs or reports it.
 * checkLoadedField is the way in: it tests the field's own range on every load, clamping where the
 * field allows that, and goes on to checkValue only while checking. checkValue and checkParts then
 * call each other down through lists and nested records, lengthening the context's field path as
 * they go. Name lookups are queued on the LoadContext, so their findings appear once runDeferred
 * has run.
 */
#include "engine/core/field_checks.h"

#include "engine/core/decode_json.h"
#include "engine/core/log.h"
#include "engine/core/name_checks.h"
#include "engine/core/object.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The first number of `value` (or of its lists) outside [lo, hi].
const nlohmann::json* firstOutside(const nlohmann::json& value, double lo, double hi) {
    if (value.is_number()) {
        const double v = value.get<double>();
        // Both bounds are inclusive. The pointer leads into the caller's JSON, so the message can
        // show the one bad number: [0.5, 3, 9] against [0, 1] yields the 3.
        return v < lo || v > hi ? &value : nullptr;
    }
    if (value.is_array()) {
        for (const auto& e : value) {
            if (const auto* out = firstOutside(e, lo, hi)) {
                return out;
            }
        }
    }
    // Strings, nulls and objects count as inside; a record's numbers are tested field by field in
    // checkParts.
    return nullptr;
}

// Flattens nested lists, so a field holding one name and a field holding a list of names are
// checked alike; objects add nothing.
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

// `value` with each of its numbers pulled into [lo, hi].
nlohmann::json clampedCopy(const nlohmann::json& value, double lo, double hi) {
    if (value.is_number()) {
        // The result is a double even where the file has an integer: 7 in [0, 5] becomes 5.0.
        return std::clamp(value.get<double>(), lo, hi);
    }
    if (value.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : value) {
            out.push_back(clampedCopy(e, lo, hi));
        }
        return out;
    }
    return value;
}

// Pulls the loaded value into range; a field read through a function reads it again, clamped.
bool clampField(const FieldInfo& field, const nlohmann::json& value, Component& target, double lo,
                double hi, LoadContext& ctx) {
    if (field.clamp) {
        // False makes checkLoadedField report the problem instead of announcing a clamp.
        return field.clamp(target, lo, hi);
    }
    field.read(target, clampedCopy(value, lo, hi), ctx);
    return true;
}

// "<value> is out of range: at least 1", or empty.
std::string rangeProblem(const FieldDescription& field, const nlohmann::json& value) {
    if (!field.min && !field.max) {
        return {};
    }
    // A missing bound becomes infinite, so one comparison serves one-sided ranges too.
    const double lo = field.min.value_or(-std::numeric_limits<double>::infinity());
    const double hi = field.max.value_or(std::numeric_limits<double>::infinity());
    const nlohmann::json* outside = firstOutside(value, lo, hi);
    return outside ? shortJson(*outside) + " is out of range: " + rangeText(field) : std::string();
}

void checkEnumIndex(const FieldDescription& field, const nlohmann::json& value, LoadContext& ctx) {
    // Only a bare integer is tested; with three names, 0 to 2 pass and 3 is reported.
    if (field.enumValues.empty() || !value.is_number_integer()) {
        return;
    }
    const long long index = value.get<long long>();
    if (index < 0 || index >= static_cast<long long>(field.enumValues.size())) {
        ctx.report("no value " + std::to_string(index) + " (one of " + joined(field.enumValues) +
                   ")");
    }
}

void deferNameChecks(const FieldDescription& field, const nlohmann::json& value, GameObject& holder,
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
        // The lambda outlives this call, so it owns its kind and name, but holder is held by
        // reference and must still exist when runDeferred runs.
        ctx.defer([kind = field.nameKind, name = std::move(name), &holder](LoadContext& c) {
            const NameChecks::Check* check = NameChecks::instance().find(kind);
            if (!check) {
                return;
            }
            if (std::string problem = (*check)(name, holder); !problem.empty()) {
                c.report(problem);
            }
        });
    }
}

void checkValue(const FieldDescription& field, const nlohmann::json& value, GameObject& holder,
                LoadContext& ctx);

// The fields of a record, or of each record of a list.
void checkParts(const FieldDescription& field, const nlohmann::json& value, GameObject& holder,
                LoadContext& ctx) {
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The scope puts the index into the path, so a fault in the third item reads like
            // points[2].size.
            LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            checkParts(field, value[i], holder, ctx);
        }
        return;
    }
    if (!value.is_object()) {
        return;
    }
    // Walks the description, not the JSON: a field absent from the file is skipped, and a key
    // without a description goes unmentioned here.
    for (const FieldDescription& part : field.parts) {
        if (auto it = value.find(part.name); it != value.end()) {
            LoadContext::FieldScope scope(ctx, part.name);
            // Range faults found here are reported, not clamped.
            if (std::string problem = rangeProblem(part, *it); !problem.empty()) {
                ctx.report(problem);
            }
            checkValue(part, *it, holder, ctx);
        }
    }
}

// What only the content check looks at: enum indexes, names and the fields of records.
void checkValue(const FieldDescription& field, const nlohmann::json& value, GameObject& holder,
                LoadContext& ctx) {
    checkEnumIndex(field, value, ctx);
    deferNameChecks(field, value, holder, ctx);
    if (!field.parts.empty()) {
        checkParts(field, value, holder, ctx);
    }
}

} // namespace

std::string rangeText(const FieldDescription& field) {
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
    if (std::string problem = rangeProblem(field, value); !problem.empty()) {
        const double lo = field.min.value_or(-std::numeric_limits<double>::infinity());
        const double hi = field.max.value_or(std::numeric_limits<double>::infinity());
        // The order counts: clampField changes the target, so it runs only when clampOnLoad
        // permits it.
        if (!field.clampOnLoad || !clampField(field, value, target, lo, hi, ctx)) {
            ctx.report(problem);
        } else if (ctx.checking()) {
            ctx.report(problem + "; loading clamps it");
        } else {
            log(ctx.where() + ": " + problem + "; clamped");
        }
    }
    if (ctx.checking()) {
        // Works on the JSON as written, so the clamping above hides nothing from these checks.
        checkValue(field, value, target.gameObject(), ctx);
    }
}

} // namespace engine
