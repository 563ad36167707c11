#include "engine/core/load_work.h"

#include <chrono>

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

double secondsOf(const LoadWork::Step& step) {
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}
} // namespace

LoadWork::~LoadWork() {
    // A load dropped half-way still owns its jobs' inputs: wait for them, run nothing more.
    for (Job& j : jobs_) {
        if (j.done.valid()) {
            j.done.wait();
        }
    }
}

void LoadWork::add(const char* kind, double seconds) {
    seconds_[kind] += seconds;
}

std::map<std::string, double> LoadWork::secondsByKind() const {
    return seconds_;
}

void LoadWork::onWorker(const char* kind, Step job, Then then) {
    if (inline_) {
        add(kind, secondsOf(job));
        if (then) {
            const auto start = Clock::now();
            then(*this);
            add(kind, std::chrono::duration<double>(Clock::now() - start).count());
        }
        return;
    }
    jobs_.push_back(
        {std::async(std::launch::async, [job = std::move(job)] { return secondsOf(job); }), kind,
         std::move(then)});
}

void LoadWork::onMain(const char* kind, Step step) {
    if (inline_) {
        add(kind, secondsOf(step));
        ++stepsDone_;
        return;
    }
    steps_.push_back({kind, std::move(step)});
}

std::size_t LoadWork::runReady(const std::function<bool(std::size_t)>& more) {
    using namespace std::chrono_literals;
    std::size_t ran = 0;
    while (more(ran)) {
        // Finished jobs first, in the order they were asked for, so their steps queue in order.
        if (!jobs_.empty() && jobs_.front().done.wait_for(0ms) == std::future_status::ready) {
            Job job = std::move(jobs_.front());
            jobs_.erase(jobs_.begin());
            add(job.kind, job.done.get());
            if (job.then) {
                const auto start = Clock::now();
                job.then(*this);
                add(job.kind, std::chrono::duration<double>(Clock::now() - start).count());
            }
        } else if (!steps_.empty()) {
            MainStep step = std::move(steps_.front());
            steps_.pop_front();
            add(step.kind, secondsOf(step.step));
            ++stepsDone_;
        } else {
            break;
        }
        ++ran;
    }
    return ran;
}

bool LoadWork::waitForReady(Clock::time_point until) {
    if (!steps_.empty() || jobs_.empty()) {
        return true;
    }
    // Jobs are taken in the order asked for, so the first is the one runReady waits on.
    return jobs_.front().done.wait_until(until) == std::future_status::ready;
}

void LoadWork::runAll() {
    // Main-thread steps go on while the workers work; wait only when nothing else is left.
    while (!finished()) {
        if (runReady([](std::size_t) { return true; }) == 0 && !jobs_.empty()) {
            jobs_.front().done.wait();
        }
    }
}

} // namespace engine
