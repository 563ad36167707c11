/*
 * Keeps settings by key, each an integer or a text. The getters go through find() and check the
 * type held, while the writers report whether anything changed. Adding or removing a key marks the
 * sorted key list stale, and sortedKeys() rebuilds it when next asked; overwriting a value leaves
 * that list alone.
 */
#include "engine/settings/settings_map.h"

#include <algorithm>

namespace engine {

const SettingsMap::Value* SettingsMap::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::int32_t SettingsMap::getInt(std::string_view key) const {
    const Value* v = find(key);
    // Nothing is converted: a missing key and a key holding the text "7" both read as 0.
    const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : 0;
}

const std::string& SettingsMap::getString(std::string_view key) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string empty;
    const Value* v = find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : empty;
}

bool SettingsMap::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        keysStale_ = true;
        return true;
    }
    // Only the same type and value count as no change: 5 over 5 returns false, 5 over the text "5"
    // replaces it and returns true.
    if (const auto* i = std::get_if<std::int32_t>(&it->second); i && *i == value) {
        return false;
    }
    it->second = value;
    return true;
}

bool SettingsMap::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
        keysStale_ = true;
        return true;
    }
    if (auto* s = std::get_if<std::string>(&it->second)) {
        if (*s == value) {
            return false;
        }
        s->assign(value);
        return true;
    }
    it->second = std::string(value);
    return true;
}

bool SettingsMap::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return false;
    }
    values_.erase(it);
    keysStale_ = true;
    return true;
}

bool SettingsMap::clear() {
    if (values_.empty()) {
        return false;
    }
    values_.clear();
    keysStale_ = true;
    return true;
}

const std::vector<std::string>& SettingsMap::sortedKeys() const {
    if (keysStale_) {
        sortedKeys_.clear();
        for (const auto& entry : values_) {
            sortedKeys_.push_back(entry.first);
        }
        std::sort(sortedKeys_.begin(), sortedKeys_.end());
        keysStale_ = false;
    }
    // This is the cache itself, so a list a caller still holds changes when a later call rebuilds
    // it.
    return sortedKeys_;
}

} // namespace engine
