#pragma once

#include "engine/settings/settings_map.h"
#include "engine/settings/settings_store.h"

namespace engine {

// A settings store that lives and dies with the process; for tests and tools.
class MemorySettingsStore final : public SettingsStore {
public:
    std::int32_t getInt(std::string_view key) const override { return values_.getInt(key); }
    void setInt(std::string_view key, std::int32_t value) override { values_.setInt(key, value); }
    const std::string& getString(std::string_view key) const override {
        return values_.getString(key);
    }
    void setString(std::string_view key, std::string_view value) override {
        values_.setString(key, value);
    }
    bool has(std::string_view key) const override { return values_.has(key); }
    const std::vector<std::string>& keys() const override { return values_.sortedKeys(); }
    const SettingsValue* find(std::string_view key) const override { return values_.find(key); }
    void remove(std::string_view key) override { values_.remove(key); }
    void removeAll() override { values_.clear(); }
    // Counted so tests can see that the frame loop commits.
    void commit() override { ++commits_; }

    int commitCount() const { return commits_; }
    std::size_t size() const { return values_.size(); }

private:
    SettingsMap values_;
    int commits_ = 0;
};

} // namespace engine
