#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// Hashes strings and string views alike, so that a lookup by view builds no temporary string
// (the libraries are asked by name every frame).
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        return std::hash<std::string_view>{}(name);
    }
};

template <typename T> using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

} // namespace engine
