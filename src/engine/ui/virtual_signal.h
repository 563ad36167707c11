#pragma once

#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct SlotBase {
    bool connected = true;
};
} // namespace detail

// Keeps a listener subscribed for as long as it lives (or until disconnect()). Outliving the
// signal is harmless. Components keep one per subscription and reset it in onDisable.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
    ~Connection() { disconnect(); }
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void disconnect() {
        if (auto s = slot_.lock()) {
            s->connected = false;
        }
        slot_.reset();
    }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->connected;
    }

private:
    std::weak_ptr<detail::SlotBase> slot_;
};

// Listeners of one kind of notification, called in the order they subscribed. A listener may
// subscribe or unsubscribe others (or itself) while being called: new ones hear from the next
// notification on, removed ones are not called again. A listener that hits a missing scene
// reference ends there (logged) and the others still run.
template <class Event> class Signal {
public:
    using Listener = std::function<void(const Event&)>;

    [[nodiscard]] Connection connect(Listener listener) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(listener);
        slots_.push_back(slot);
        return Connection(slot);
    }

    void emit(const Event& event) {
        if (depth_ == 0) {
            std::erase_if(slots_, [](const auto& s) { return !s->connected; });
        }
        struct Depth {
            int& d;
            ~Depth() { --d; }
        } guard{++depth_};
        const std::size_t n = slots_.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::shared_ptr<Slot> slot = slots_[i];
            if (!slot->connected) {
                continue;
            }
            try {
                slot->fn(event);
            } catch (const MissingReference& missing) {
                log(missing.what());
            }
        }
    }

    bool empty() const {
        for (const auto& s : slots_) {
            if (s->connected) {
                return false;
            }
        }
        return true;
    }

private:
    struct Slot : detail::SlotBase {
        Listener fn;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    int depth_ = 0;
};

} // namespace engine
