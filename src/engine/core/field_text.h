/*
 * Derives a field's description from its C++ type alone and formats its values, choosing branches
 * at compile time with if constexpr. describeField gathers type name, enum names and record parts
 * into one FieldDescription; fieldValueText stands apart and prints a live value. Lists are
 * handled by recursing on the element type, so nested lists need no code of their own. Branch
 * order matters wherever a type would satisfy more than one test.
 */
#pragma once

#include "engine/core/decode.h"
#include "engine/core/template_ref.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How `prowl --list-components` names a field's type and writes its value: the way a scene file
// would spell them.

// A content-decoded type names itself with `static constexpr std::string_view contentTypeName`.
template <class T>
concept HasContentTypeName = requires {
    T::contentTypeName;
};

// Empty for non-enums and for enums without EnumNames; checkEnumIndex then has nothing to test
// against.
template <class T> std::vector<std::string> enumValueNames() {
    std::vector<std::string> out;
    if constexpr (std::is_enum_v<T> && HasEnumNames<T>) {
        for (std::string_view n : EnumNames<T>::names) {
            out.emplace_back(n);
        }
    }
    return out;
}

// A type's own contentTypeName wins over every later test. Lists build their name from the
// element: a vector of Vec3 is "list of [x, y, z]", an array of 4 floats "list of 4 number".
template <class T> std::string fieldTypeName() {
    if constexpr (HasContentTypeName<T>) {
        return std::string(T::contentTypeName);
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return "template name";
    } else if constexpr (std::is_same_v<T, bool>) {
        // Tested before the integral branch, since bool is integral too and would come out as
        // "int".
        return "bool";
    } else if constexpr (std::is_enum_v<T>) {
        return HasEnumNames<T> ? "enum" : "enum index";
    } else if constexpr (std::is_integral_v<T>) {
        return "int";
    } else if constexpr (std::is_floating_point_v<T>) {
        return "number";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return "[x, y]";
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return "[x, y, z]";
    } else if constexpr (std::is_same_v<T, Vec4>) {
        return "[x, y, z, w]";
    } else if constexpr (std::is_same_v<T, Quat>) {
        return "rotation";
    } else if constexpr (IsVector<T>::value) {
        return "list of " + fieldTypeName<typename T::value_type>();
    } else if constexpr (IsArray<T>::value) {
        return "list of " + std::to_string(std::tuple_size_v<T>) + " " +
               fieldTypeName<typename T::value_type>();
    } else if constexpr (IsHandle<T>::value) {
        return "object path";
    } else if constexpr (IsRecord<T>) {
        return "record";
    } else {
        return "value";
    }
}

// Strips lists until it reaches a record, then lets the record's describe fill a temporary
// builder; no M object is needed. checkParts unwraps JSON lists in the same way, so the parts fit
// each item.
template <class M> std::vector<FieldDescription> recordParts() {
    if constexpr (IsRecord<M>) {
        RecordBuilder<M> builder;
        M::describe(builder);
        return builder.descriptions();
    } else if constexpr (IsVector<M>::value || IsArray<M>::value) {
        return recordParts<typename M::value_type>();
    } else {
        return {};
    }
}

// Sets only what the type tells; range, help and name kind stay unset until FieldRules calls add
// them.
template <class M> FieldDescription describeField(std::string name) {
    FieldDescription d;
    d.name = std::move(name);
    d.typeName = fieldTypeName<M>();
    d.enumValues = enumValueNames<M>();
    d.parts = recordParts<M>();
    return d;
}

// %g keeps six significant digits and drops trailing zeros: 0.01 stays "0.01", 1234567 becomes
// "1.23457e+06". 32 bytes hold the longest such text.
inline std::string numberText(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

template <class T> std::string fieldValueText(const T& v) {
    if constexpr (std::is_same_v<T, TemplateRef>) {
        return v ? "\"" + v.name() + "\"" : "null";
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        const auto index = static_cast<long long>(v);
        if constexpr (HasEnumNames<T>) {
            // A value without a name, negative or past the end, falls through to its number.
            if (index >= 0 && static_cast<std::size_t>(index) < std::size(EnumNames<T>::names)) {
                return "\"" + std::string(EnumNames<T>::names[static_cast<std::size_t>(index)]) +
                       "\"";
            }
        }
        return std::to_string(index);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return numberText(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        // The JSON dump adds the quotes and escapes quotes and backslashes inside the text.
        return nlohmann::json(v).dump();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                         std::is_same_v<T, Vec4>) {
        std::string out = "[";
        for (int i = 0; i < T::length(); ++i) {
            out += (i ? ", " : "") + numberText(static_cast<double>(v[i]));
        }
        return out + "]";
    } else if constexpr (std::is_same_v<T, Quat>) {
        return fieldValueText(Vec4(v.x, v.y, v.z, v.w));
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        constexpr std::size_t kShown = 8; // longer lists read better as a count
        // Eight items are still written out; nine print as [9 items].
        if (v.size() > kShown) {
            return "[" + std::to_string(v.size()) + " items]";
        }
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            out += (i ? ", " : "") + fieldValueText(v[i]);
        }
        return out + "]";
    } else if constexpr (IsHandle<T>::value) {
        return "null";
    } else if constexpr (IsRecord<T>) {
        return "{...}";
    } else {
        return "";
    }
}

} // namespace engine
