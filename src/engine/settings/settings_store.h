#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using SettingsValue = std::variant<std::int32_t, std::string>;

// The persistent key-value store every scene shares. Keys are case-sensitive; each key holds
// either a 32-bit integer or a string, and writing one kind replaces a value of the other. Reading
// an absent key (or a key of the other kind) gives 0 or "". A write is visible to every later read
// at once; commit() persists what was written since the last commit and is called by the world at
// the end of every frame. Main thread only.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::int32_t getInt(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    // The reference stays valid until the key is next written or removed; copy it to keep it.
    virtual const std::string& getString(std::string_view key) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool has(std::string_view key) const = 0;
    // Every stored key, sorted (byte order), so callers never see a hash table's order. Valid
    // until a key is next added or removed.
    virtual const std::vector<std::string>& keys() const = 0;
    // The value of a key, of whichever kind it is; nullptr when absent.
    virtual const SettingsValue* find(std::string_view key) const = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void removeAll() = 0;
    virtual void commit() = 0;
    // Empty while writes reach lasting storage; otherwise why they do not, short enough to show
    // the player. A store kept in memory on purpose says nothing.
    virtual const std::string& savingOff() const {
        static const std::string kSaving;
        return kSaving;
    }
};

} // namespace engine
