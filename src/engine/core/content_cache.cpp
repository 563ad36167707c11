/*
 * Keeps shared, immutable values under text keys, with their types and stated sizes, behind one
 * mutex. Entries leave in two ways: the least recently used go when the total size passes the
 * limit, and those unused over a number of scene loads go when another begins. Removal gives up
 * the cache's own reference, so a value still held elsewhere lives on.
 */
#include "engine/core/content_cache.h"

#include <vector>

namespace engine {

std::shared_ptr<const void> ContentCache::findAs(const std::string& key, std::type_index type) {
    const std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    // A key stored under another type counts as a miss, since the caller casts the untyped pointer
    // to the type it asked for.
    if (it == entries_.end() || it->second.type != type) {
        ++misses_;
        return nullptr;
    }
    ++hits_;
    it->second.lastUse = ++uses_;
    it->second.lastLoad = loads_;
    return it->second.value;
}

void ContentCache::putAs(const std::string& key, std::type_index type,
                         std::shared_ptr<const void> value, std::size_t bytes) {
    std::shared_ptr<const void> replaced; // let go outside the lock: it may free GPU objects
    {
        const std::lock_guard lock(mutex_);
        Entry& e = entries_[key];
        // The old size comes off before the new one is added: with 1000 bytes in all, replacing
        // 300 by 500 leaves 1200.
        bytes_ -= e.bytes;
        replaced = std::move(e.value);
        e.type = type;
        e.value = std::move(value);
        e.bytes = bytes;
        e.lastUse = ++uses_;
        e.lastLoad = loads_;
        bytes_ += bytes;
        trimLocked();
    }
}

// The caller must hold the mutex. The entry just put has the highest use number and is never
// picked, so it stays even if it exceeds the limit alone.
void ContentCache::trimLocked() {
    while (bytes_ > maxBytes_ && entries_.size() > 1) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse) {
                oldest = it;
            }
        }
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

void ContentCache::sceneLoading() {
    std::vector<std::shared_ptr<const void>> dropped;
    {
        const std::lock_guard lock(mutex_);
        ++loads_;
        for (auto it = entries_.begin(); it != entries_.end();) {
            // An entry used since the previous call is now at a distance of 1; each further load
            // without use adds 1.
            if (loads_ - it->second.lastLoad >= kKeptLoads) {
                bytes_ -= it->second.bytes;
                dropped.push_back(std::move(it->second.value));
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void ContentCache::clear() {
    // Declared outside the locked block, so the values are released after the mutex is free.
    std::map<std::string, Entry> dropped;
    {
        const std::lock_guard lock(mutex_);
        dropped.swap(entries_);
        bytes_ = 0;
    }
}

std::size_t ContentCache::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t ContentCache::bytes() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

std::uint64_t ContentCache::hits() const {
    const std::lock_guard lock(mutex_);
    return hits_;
}

std::uint64_t ContentCache::misses() const {
    const std::lock_guard lock(mutex_);
    return misses_;
}

} // namespace engine
