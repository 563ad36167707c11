#pragma once

#include <memory>

namespace engine {

// Shared between an object or component and every handle to it; cleared when it is removed.
struct LifeToken {
    bool alive = true;
};

// A reference to a scene object or component that reads as empty once the target is removed.
// Nothing in a scene is kept across frames by raw pointer; keep one of these instead.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target, std::weak_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}
    template <class U>
    Handle(const Handle<U>& other) : target_(other.rawUnchecked()), token_(other.token()) {}

    T* get() const {
        auto t = token_.lock();
        return t && t->alive ? target_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        target_ = nullptr;
        token_.reset();
    }
    // True when the handle was never set, as opposed to set and then removed.
    bool unset() const { return target_ == nullptr; }

    T* rawUnchecked() const { return target_; }
    const std::weak_ptr<LifeToken>& token() const { return token_; }

private:
    T* target_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

} // namespace engine
