#pragma once

#include <typeindex>
#include <unordered_map>

namespace engine {

// The engine services a world runs with (physics, settings, input, audio ...), by type. Not
// owned: whoever provides one keeps it alive while the world runs.
class Services {
public:
    template <class T> void provide(T* service) { map_[typeid(T)] = service; }
    template <class T> void remove() { map_.erase(typeid(T)); }
    template <class T> T* get() const {
        auto it = map_.find(typeid(T));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> map_;
};

} // namespace engine
