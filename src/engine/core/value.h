#pragma once

#include "engine/core/handle.h"
#include "engine/core/math.h"

#include <string>
#include <variant>

namespace engine {

class GameObject;

// The one argument of a message or of an operation called from a button or the scene file.
using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3, Handle<GameObject>>;

// Reads a Value as T where that makes sense (an int as a float and back, anything as "none").
template <class T> bool valueAs(const Value& v, T& out) {
    if (const T* p = std::get_if<T>(&v)) {
        out = *p;
        return true;
    }
    if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&v)) {
            out = static_cast<float>(*i);
            return true;
        }
    }
    if constexpr (std::is_same_v<T, int>) {
        if (const float* f = std::get_if<float>(&v)) {
            out = static_cast<int>(*f);
            return true;
        }
        if (const bool* b = std::get_if<bool>(&v)) {
            out = *b ? 1 : 0;
            return true;
        }
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (const int* i = std::get_if<int>(&v)) {
            out = *i != 0;
            return true;
        }
    }
    return false;
}

} // namespace engine
