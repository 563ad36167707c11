/*
 * Runs timed sequences as coroutines. A started Task hands its frame to a shared record listed in
 * the owning component, then runs to its first wait. Each wait finds the scheduler through the
 * promise's record and queues the suspended handle with a weak pointer to that record, and
 * resumeDue resumes entries whose record is still alive.
 */
#include "engine/core/coroutine.h"

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <algorithm>

namespace engine {

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (h_) {
            h_.destroy();
        }
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Task::~Task() {
    if (h_) {
        h_.destroy();
    }
}

// The child shares the root's record, so its own waits reach the same scheduler and alive flag.
// Returning its handle starts it at once.
std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    h_.promise().record = parent.promise().record;
    h_.promise().continuation = parent;
    return h_;
}

// Rethrows in the awaiting coroutine, so an error climbs one co_await at a time until caught or
// stored in the root.
void Task::await_resume() {
    if (h_ && h_.promise().error) {
        std::rethrow_exception(h_.promise().error);
    }
}

CoroutineRecord::~CoroutineRecord() {
    if (root) {
        root.destroy();
    }
}

void WaitSeconds::await_suspend(Task::Handle h) const {
    auto* rec = h.promise().record;
    if (rec && rec->scheduler) {
        rec->scheduler->waitSeconds(h, seconds);
    }
}

void WaitFrame::await_suspend(Task::Handle h) const {
    auto* rec = h.promise().record;
    if (rec && rec->scheduler) {
        rec->scheduler->waitFrame(h);
    }
}

void CoroutineScheduler::start(Component& owner, Task task) {
    if (!task.valid()) {
        return;
    }
    auto record = std::make_shared<CoroutineRecord>();
    record->root = task.release();
    record->owner = &owner;
    record->scheduler = this;
    record->root.promise().record = record.get();
    // Listed before the first resume, because resume removes a sequence that finishes without
    // waiting.
    owner.coroutines_.push_back(record);
    resume(record, record->root);
}

void CoroutineScheduler::waitSeconds(Task::Handle h, float seconds) {
    auto* rec = h.promise().record;
    // A sequence stopped while running gets here at its next wait; it is not queued, and resume
    // then drops it.
    if (!rec->alive) {
        return;
    }
    if (seconds <= 0.0f) {
        waitFrame(h);
        return;
    }
    timed_.push(Entry{now_ + static_cast<double>(seconds), seq_++, rec->weak_from_this(), h});
}

void CoroutineScheduler::waitFrame(Task::Handle h) {
    auto* rec = h.promise().record;
    if (!rec->alive) {
        return;
    }
    frames_.push_back(Entry{static_cast<double>(frame_ + 1), seq_++, rec->weak_from_this(), h});
}

void CoroutineScheduler::resumeDue(double now, std::int64_t frame) {
    setClock(now, frame);
    framesScratch_.clear();
    // Swapped out first, so a sequence that asks for another frame lands in the emptied frames_
    // and waits for the next call.
    std::swap(framesScratch_, frames_);
    for (auto& e : framesScratch_) {
        if (auto rec = e.record.lock(); rec && rec->alive) {
            resume(rec, e.handle);
        }
    }
    // Waits that land a hair under their due time through float steps still count as due.
    constexpr double kTolerance = 1e-6;
    while (!timed_.empty() && timed_.top().due <= now + kTolerance) {
        // Copied and popped before resuming, since the sequence may push a new wait onto timed_.
        Entry e = timed_.top();
        timed_.pop();
        if (auto rec = e.record.lock(); rec && rec->alive) {
            resume(rec, e.handle);
        }
    }
}

void CoroutineScheduler::resume(const std::shared_ptr<CoroutineRecord>& record,
                                std::coroutine_handle<> h) {
    record->running = true;
    h.resume();
    record->running = false;
    // `h` may be a nested task, so only the root tells whether the sequence has ended.
    const bool finished = record->root.done();
    std::exception_ptr error = finished ? record->root.promise().error : nullptr;
    if (finished || !record->alive) {
        record->alive = false;
        if (Component* owner = record->owner) {
            auto& list = owner->coroutines_;
            list.erase(std::remove(list.begin(), list.end(), record), list.end());
        }
    }
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const MissingReference& missing) {
            // A missing reference ends this sequence only.
            log(missing.what());
        }
    }
}

void CoroutineScheduler::stop(CoroutineRecord& record) {
    record.alive = false;
    // A running frame must not be destroyed under itself; resume removes the record once it
    // suspends.
    if (!record.running && record.owner) {
        auto& list = record.owner->coroutines_;
        auto self = record.shared_from_this();
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
}

} // namespace engine
