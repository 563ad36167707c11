#pragma once

#include "engine/settings/settings_store.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

// The values of a settings store held in memory, looked up by string_view without building a
// std::string. The mutators report whether the stored value actually changed, so a store that
// persists can skip writes that change nothing.
class SettingsMap {
public:
    using Value = SettingsValue;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    std::int32_t getInt(std::string_view key) const;
    const std::string& getString(std::string_view key) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    // nullptr when absent.
    const Value* find(std::string_view key) const;

    bool setInt(std::string_view key, std::int32_t value);
    bool setString(std::string_view key, std::string_view value);
    bool remove(std::string_view key);
    bool clear();

    std::size_t size() const { return values_.size(); }
    // Sorted, unlike the map's own order; kept until a key is added or removed.
    const std::vector<std::string>& sortedKeys() const;
    const Map& values() const { return values_; }

private:
    Map values_;
    mutable std::vector<std::string> sortedKeys_;
    mutable bool keysStale_ = false;
};

} // namespace engine
