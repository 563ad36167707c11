/*
 * Builds a plain-text listing of the registered component types by walking the registry and
 * describing each type's fields and operations. Default values come from live samples, created on
 * detached objects in a temporary world that ends with the call.
 */
#include "engine/core/component_reference.h"

#include "engine/core/field_checks.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Empty pieces are left out along with their punctuation. A field "mode" of type "enum" with
// values a and b and default a reads "mode: enum (a|b) = a".
std::string fieldLines(const FieldDescription& f, const std::string& value,
                       const std::string& indent) {
    std::string line = indent + f.name;
    if (!f.typeName.empty()) {
        line += ": " + f.typeName;
    }
    if (!f.enumValues.empty()) {
        std::string values;
        for (const auto& v : f.enumValues) {
            values += (values.empty() ? "" : "|") + v;
        }
        line += " (" + values + ")";
    }
    if (!value.empty()) {
        line += " = " + value;
    }
    if (std::string range = rangeText(f); !range.empty()) {
        line += ", " + range;
    }
    if (!f.nameKind.empty()) {
        line += ", names a " + f.nameKind;
    }
    line += "\n";
    if (!f.help.empty()) {
        line += indent + "    " + f.help + "\n";
    }
    // Parts are described by the same function, one level deeper and without a value: under an
    // indent of two spaces, part x starts as "    .x".
    for (const auto& part : f.parts) {
        line += fieldLines(part, {}, indent + "  .");
    }
    return line;
}

} // namespace

std::string componentReference() {
    const ComponentRegistry& registry = ComponentRegistry::instance();
    World scratch;
    std::string out;
    for (const auto& name : registry.names()) {
        const TypeInfo* type = registry.find(name);
        out += name;
        if (const TypeInfo* base = registry.find(type->baseType)) {
            out += " (also the fields and operations of " + base->name + ")";
        }
        if (!type->create) {
            out += " (made by code, not by scene files)";
        }
        out += "\n";
        // Defaults are read from a fresh component on an object of no scene.
        auto holder = scratch.createDetached(name);
        // A type without a create function has no sample, so its fields are listed without
        // defaults. The holder has to stay alive while the fields are read from the sample.
        const Component* sample = type->create ? &holder->addComponent(type->create()) : nullptr;
        for (const auto& f : type->fields) {
            out += fieldLines(f, sample && f.valueText ? f.valueText(*sample) : "", "  ");
        }
        if (!type->operations.empty()) {
            std::string ops;
            for (const auto& op : type->operations) {
                ops += (ops.empty() ? "" : ", ") + op.name;
            }
            out += "  operations: " + ops + "\n";
        }
    }
    return out;
}

} // namespace engine
