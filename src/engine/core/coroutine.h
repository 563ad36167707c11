#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <queue>
#include <vector>

namespace engine {

class Component;
class CoroutineScheduler;
struct CoroutineRecord;

// A timed sequence: a coroutine that waits with `co_await waitForSeconds(s)` (scaled game time)
// or `co_await nextFrame()`, and may `co_await` another Task to run it as a sub-sequence.
// Start one with Component::startCoroutine; it is owned by that component from then on.
class [[nodiscard]] Task {
public:
    struct promise_type {
        CoroutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a Task runs it as part of the awaiting sequence.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    Handle h_;
};

// One running root sequence, owned by its component.
struct CoroutineRecord : std::enable_shared_from_this<CoroutineRecord> {
    Task::Handle root;
    Component* owner = nullptr;
    CoroutineScheduler* scheduler = nullptr;
    bool alive = true;
    bool running = false;
    ~CoroutineRecord();
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits n seconds of scaled game time; n <= 0 resumes on the next frame.
inline WaitSeconds waitForSeconds(float seconds) {
    return WaitSeconds{seconds};
}
inline WaitFrame nextFrame() {
    return WaitFrame{};
}

// Resumes waiting sequences at one point of the frame, in the order they became due.
class CoroutineScheduler {
public:
    void start(Component& owner, Task task);
    void waitSeconds(Task::Handle h, float seconds);
    void waitFrame(Task::Handle h);
    // Resumes everything due at game time `now` in frame `frame`.
    void resumeDue(double now, std::int64_t frame);
    void setClock(double now, std::int64_t frame) {
        now_ = now;
        frame_ = frame;
    }
    std::size_t waiting() const { return timed_.size() + frames_.size(); }

    // Ends a sequence: at once, or when it next suspends if it is running right now.
    static void stop(CoroutineRecord& record);

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        std::weak_ptr<CoroutineRecord> record;
        std::coroutine_handle<> handle;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void resume(const std::shared_ptr<CoroutineRecord>& record, std::coroutine_handle<> h);

    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> timed_;
    std::vector<Entry> frames_;
    std::vector<Entry> framesScratch_;
    std::uint64_t seq_ = 0;
    double now_ = 0.0;
    std::int64_t frame_ = 0;
};

} // namespace engine
