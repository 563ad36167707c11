#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

// The work a scene's components ask for before the scene goes live, so that its first frame
// finds its meshes, height fields and textures made: pure jobs a worker thread can run (they
// touch nothing shared but what they were given and thread-safe caches), and main-thread steps
// (GL uploads, library lookups) that the loader does a few at a time between drawn frames.
// A job's `then` runs on the main thread once the job is done, and may ask for more steps.
// A loader that has no frames to spare (a scene loaded at once) runs everything inline, in the
// same order, so both ways build the same scene.
class LoadWork {
public:
    using Step = std::function<void()>;
    using Then = std::function<void(LoadWork&)>;

    explicit LoadWork(bool inline_ = false) : inline_(inline_) {}
    LoadWork(const LoadWork&) = delete;
    LoadWork& operator=(const LoadWork&) = delete;
    ~LoadWork();

    // `kind` names the work in the load's figures ("terrain", "meshes", "rigs", "clips").
    void onWorker(const char* kind, Step job, Then then = {});
    void onMain(const char* kind, Step step);

    // True the first time this load asks for `key`: components sharing a mesh ask once.
    bool firstAsk(const std::string& key) { return asked_.insert(key).second; }

    // Main-thread steps done, and the ones still waiting (their workers' `then` not counted).
    std::size_t stepsDone() const { return stepsDone_; }
    std::size_t stepsLeft() const { return steps_.size() + jobs_.size(); }
    std::size_t stepsKnown() const { return stepsDone_ + stepsLeft(); }
    bool finished() const { return steps_.empty() && jobs_.empty(); }

    // Runs main-thread steps, and the `then` of finished jobs, until `more` says stop or nothing
    // is ready; returns how many it ran. Never waits for a worker.
    std::size_t runReady(const std::function<bool(std::size_t ranSoFar)>& more);
    // Runs every step and waits for every job (a load with no frames to spare).
    void runAll();
    // Waits until runReady has something to run, or `until`; false when it is still nothing.
    bool waitForReady(std::chrono::steady_clock::time_point until);

    // Seconds spent on each kind, main thread and workers together.
    std::map<std::string, double> secondsByKind() const;

private:
    struct Job {
        std::future<double> done; // the job's seconds
        const char* kind;
        Then then;
    };
    struct MainStep {
        const char* kind;
        Step step;
    };
    void add(const char* kind, double seconds);
    bool inline_;
    std::deque<MainStep> steps_;
    std::map<std::string, double> seconds_;
    std::set<std::string> asked_;
    std::vector<Job> jobs_;
    std::size_t stepsDone_ = 0;
};

} // namespace engine
