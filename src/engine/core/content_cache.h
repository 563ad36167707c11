#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace engine {

// What loading a scene made and a later load of the same content can take as it is: terrain
// height fields and meshes, placements, anything costly whose inputs fit in a text key. Keys
// are built from everything the value depends on (the fields read from a scene or template
// file, a content file's size and time), so a changed file or another scene simply asks for a
// new key and the old entry ages out. Safe to use from loader workers.
//
// Bounded twice: by the bytes its entries say they hold (the least recently used go first) and
// by age, counted in scene loads: entries no load has asked for in kKeptLoads replacing loads
// are dropped, which keeps a level across the loading screen of a quest change but lets a level
// left for another go. A value still held by its user stays alive when the cache drops it.
class ContentCache {
public:
    // A quest change is level -> loading screen -> level: three loads.
    static constexpr std::uint64_t kKeptLoads = 3;
    explicit ContentCache(std::size_t maxBytes = std::size_t{192} << 20) : maxBytes_(maxBytes) {}

    template <class T> std::shared_ptr<const T> find(const std::string& key) {
        return std::static_pointer_cast<const T>(findAs(key, typeid(T)));
    }
    // Keeps `value` under `key` (replacing an entry there), then trims to the bounds.
    template <class T>
    void put(const std::string& key, std::shared_ptr<const T> value, std::size_t bytes) {
        putAs(key, typeid(T), std::move(value), bytes);
    }

    // A scene replacing the current one is about to load (additive loads do not count).
    void sceneLoading();
    void clear();
    std::size_t size() const;
    std::size_t bytes() const;
    std::size_t maxBytes() const { return maxBytes_; }
    // Lookups answered and not answered since the start, for benchmarks and tests.
    std::uint64_t hits() const;
    std::uint64_t misses() const;

private:
    struct Entry {
        std::type_index type{typeid(void)};
        std::shared_ptr<const void> value;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0; // use counter, for least recently used
        std::uint64_t lastLoad = 0;
    };
    std::shared_ptr<const void> findAs(const std::string& key, std::type_index type);
    void putAs(const std::string& key, std::type_index type, std::shared_ptr<const void> value,
               std::size_t bytes);
    void trimLocked();

    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::uint64_t uses_ = 0;
    std::uint64_t loads_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

} // namespace engine
