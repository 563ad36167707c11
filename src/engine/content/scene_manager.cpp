/*
 * Brings scenes from parsed documents into the world by two routes that share the same steps: read
 * or reuse the document, stage its objects, prepare what they need, then commit. The direct route
 * does it all in one call, while the background route keeps a queue of pending loads and gives
 * each a slice of work per frame. Staged objects stay outside the live world until the commit, so
 * a load that fails while reading or staging leaves the current scene as it was. The active
 * scene's name and the replacement count change just before the commit, and systems hear of the
 * scene after it.
 */
#include "engine/content/scene_manager.h"

#include "engine/core/content_cache.h"
#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace engine {

// A missing build order is logged and does not stop construction, as loading by name does not use
// it. The world is handed a pointer to this object, so it must outlive the manager, whose
// destructor takes both registrations back in reverse order.
SceneManager::SceneManager(World& world, ContentLibrary& content)
    : world_(world), content_(content), order_(readBuildOrder(content.root())) {
    if (!order_.error.empty()) {
        log("No scene build order: " + order_.error);
    }
    world_.services().provide<SceneManager>(this);
    world_.addSystem(this);
}

SceneManager::~SceneManager() {
    world_.removeSystem(this);
    world_.services().remove<SceneManager>();
}

bool SceneManager::loadNow(const std::string& scene, const std::function<void(float)>& progress) {
    return load(scene, false, progress);
}

namespace {
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A parsed scene file is kept in the content cache under its path, size and time, so a reload
// neither reads nor parses it again and unloading the scene does not free it; an edited file
// gets a new key. Empty when the file cannot be looked at (the read then says why).
std::string documentKey(const std::filesystem::path& path) {
    // The error_code overloads report a missing or unreadable file without throwing, so the lookup
    // ends in an empty key and the read that follows raises the real error.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return {};
    }
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return {};
    }
    return "scene file|" + path.string() + "|" + std::to_string(size) + "|" +
           std::to_string(time.time_since_epoch().count());
}

// What a parsed document holds, roughly: its nodes take several times the text's bytes.
std::size_t documentBytes(const std::filesystem::path& path) {
    // The figure serves the cache's accounting: a 2 MB file counts as 16 MB. When the size cannot
    // be read the document counts as 0 bytes and so adds nothing towards the cache's limit.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size) * 8;
}
} // namespace

// Null stands for no cache service, an empty key or a miss alike, and the callers then read the
// file. The shared pointer keeps a found document alive even if the cache drops it meanwhile.
std::shared_ptr<const nlohmann::json> SceneManager::keptDocument(const std::string& key) {
    auto* cache = world_.services().get<ContentCache>();
    return cache != nullptr && !key.empty() ? cache->find<nlohmann::json>(key) : nullptr;
}

// An empty key makes this do nothing, which pollReading relies on when the document came out of
// the cache in the first place.
void SceneManager::keepDocument(const std::string& key, const std::string& scene,
                                std::shared_ptr<const nlohmann::json> document) {
    if (auto* cache = world_.services().get<ContentCache>(); cache != nullptr && !key.empty()) {
        cache->put<nlohmann::json>(key, std::move(document),
                                   documentBytes(content_.scenePath(scene)));
    }
}

void SceneManager::askPreparation(StagedScene& staged, LoadWork& work, bool additive) {
    // The cache's load count goes up before the components ask, so whatever they find or put from
    // here on is stamped with the new load. An additive load replaces nothing and does not age the
    // entries.
    if (!additive) {
        if (auto* cache = world_.services().get<ContentCache>()) {
            cache->sceneLoading();
        }
    }
    for (const auto& object : staged.objects) {
        for (const auto& component : object->components()) {
            component->prepareLoad(work);
        }
    }
}

// Does the whole load within the call. A ContentError from reading or staging returns false before
// anything is unloaded. The progress values are fixed marks between the steps, not measured
// shares.
bool SceneManager::load(const std::string& scene, bool additive,
                        const std::function<void(float)>& progress) {
    const auto report = [&progress](float done) {
        if (progress) {
            progress(done);
        }
    };
    lastSeconds_.clear();
    auto start = Clock::now();
    StagedScene staged;
    try {
        const std::string key = documentKey(content_.scenePath(scene));
        auto document = keptDocument(key);
        if (!document) {
            document = content_.readSceneDocument(scene);
            keepDocument(key, scene, document);
        }
        // The clock restarts after each stage so that the figures do not overlap. With a document
        // from the cache, "read" covers little more than the file lookup.
        lastSeconds_["read"] = secondsSince(start);
        start = Clock::now();
        staged = content_.stageScene(world_, scene, std::move(document));
    } catch (const ContentError& e) {
        log(std::string("Scene '") + scene + "' not loaded: " + e.what());
        return false;
    }
    lastSeconds_["objects"] = secondsSince(start);
    report(0.3f);
    {
        // The same preparation a background load spreads over frames, done here and now.
        LoadWork work;
        askPreparation(staged, work, additive);
        work.runAll();
        for (const auto& [kind, seconds] : work.secondsByKind()) {
            lastSeconds_[kind] += seconds;
        }
    }
    report(0.6f);
    start = Clock::now();
    // The old scene goes once its successor is staged and prepared. The name and the count are set
    // before the commit, so code that runs as the new objects go live already sees the new scene.
    if (!additive) {
        world_.unloadScene();
        active_ = scene;
        ++replacements_;
    }
    content_.commit(world_, staged);
    report(0.8f);
    // Systems are told after the commit, when the new objects are in the world, and for additive
    // loads too.
    for (System* s : world_.systems()) {
        s->sceneLoaded(world_);
    }
    lastSeconds_["activate"] = secondsSince(start);
    return true;
}

// The callback holds its own copy of the name, as the caller's string may be gone by then. It also
// holds this manager, which must still exist at the end of the frame. The result of load is
// dropped, so a failure shows in the log alone.
void SceneManager::scheduleEndOfFrame(const std::string& scene, bool additive) {
    world_.atEndOfFrame([this, scene, additive] { load(scene, additive); });
}

void SceneManager::loadScene(const std::string& scene) {
    scheduleEndOfFrame(scene, false);
}

void SceneManager::loadScene(int buildIndex) {
    const auto& order = buildOrder();
    // The negative test comes before the cast, which would turn -1 into a huge index. With three
    // scenes, 0 to 2 pass and 3 is logged and ignored.
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= order.size()) {
        log("No scene at build index " + std::to_string(buildIndex));
        return;
    }
    loadScene(order[static_cast<std::size_t>(buildIndex)]);
}

void SceneManager::loadSceneAdditive(const std::string& scene) {
    scheduleEndOfFrame(scene, true);
}

// Queues the load without starting it; its first slice runs in the next updateControls. The
// returned record is shared with the queue, so the caller can still set staticScreen or hold back
// activation, and can read the outcome after the queue entry is gone.
std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& scene, bool additive) {
    auto op = std::make_shared<SceneLoad>();
    op->scene = scene;
    Pending pending;
    pending.load = op;
    pending.additive = additive;
    async_.push_back(std::move(pending));
    latest_ = op;
    return op;
}

bool SceneManager::hasScene(const std::string& scene) const {
    std::error_code error; // a name too long for a file is simply not there
    return std::filesystem::exists(content_.scenePath(scene), error);
}

namespace {
// Shares of the bar: reading and parsing the file, building its objects, preparing what they
// need; 0.9 is ready.
constexpr float kReadShare = 0.3f;
// Reading fills the bar from 0 to 0.3, building from 0.3 to 0.55 and preparing from 0.55 to 0.88;
// the end of preparation then lifts it to 0.9.
constexpr float kBuiltAt = 0.55f;
constexpr float kPreparedAt = 0.88f;
constexpr float kReadyAt = 0.9f;

// Progress never moves back here, even if a stage's share shrinks because more steps have become
// known.
void raise(SceneLoad& load, float to) {
    load.progress = std::max(load.progress, to);
}
} // namespace

bool SceneManager::startReading(Pending& p) {
    p.readShare = std::make_shared<std::atomic<float>>(0.0f);
    p.readStarted = Clock::now();
    p.documentKey = documentKey(content_.scenePath(p.load->scene));
    if (auto kept = keptDocument(p.documentKey)) {
        // A kept document is wrapped in a future that is ready at once, so pollReading handles
        // both sources in the same way.
        std::promise<std::shared_ptr<const nlohmann::json>> ready;
        ready.set_value(std::move(kept));
        p.document = ready.get_future();
        p.documentKey.clear(); // kept already
        p.stage = Stage::Reading;
        return true;
    }
    // The worker holds its own reference to the share it writes. An exception in the read is
    // stored in the future and comes out at get() in pollReading. Destroying a future made by
    // std::async waits for its worker, so the captured manager outlasts the read.
    p.document = std::async(std::launch::async, [this, scene = p.load->scene, share = p.readShare] {
        return content_.readSceneDocument(scene, share.get());
    });
    p.stage = Stage::Reading;
    return true;
}

// A maxItems of 0 sets no count limit; with 3, the slice closes once three items are done, even if
// time is left.
bool SceneManager::Slice::more() const {
    return Clock::now() < end && (maxItems == 0 || items < maxItems);
}

bool SceneManager::pollReading(Pending& p, const Slice& slice) {
    // Waiting until the present moment is a mere poll. A static screen may block here up to the
    // end of its slice, so a short read need not cost an extra frame.
    const auto until = slice.waits ? slice.end : Clock::now();
    if (p.document.wait_until(until) != std::future_status::ready) {
        // Half the file read gives 0.3 * 0.5 = 0.15. The stage stays the same, which tells
        // runSlice to stop for this frame.
        raise(*p.load, kReadShare * p.readShare->load());
        return true;
    }
    try {
        // A future's get() works once. That holds here because the load either moves on to
        // Building or is dropped.
        auto document = p.document.get();
        keepDocument(p.documentKey, p.load->scene, document);
        p.staging = content_.beginStaging(p.load->scene, std::move(document));
    } catch (const ContentError& e) {
        log(std::string("Scene '") + p.load->scene + "' not loaded: " + e.what());
        return false;
    }
    // This is the time from the start of the read until a frame noticed its end, frames in between
    // included, unlike "objects", which adds up the time spent inside the slices.
    p.load->seconds["read"] = secondsSince(p.readStarted);
    raise(*p.load, kReadShare);
    p.stage = Stage::Building;
    return true;
}

bool SceneManager::buildSlice(Pending& p, Slice& slice) {
    const auto start = Clock::now();
    SceneStaging& staging = *p.staging;
    try {
        // Whole entries of the objects list, the first always, then while the slice allows.
        do {
            // One entry may stage several objects, so the items are counted by the growth of the
            // list: from 10 to 14 adds 4. The limit is tested between entries, and a large entry
            // can overshoot it.
            const std::size_t before = staging.staged().objects.size();
            content_.stageNext(world_, staging);
            slice.items += static_cast<std::uint32_t>(staging.staged().objects.size() - before);
        } while (!staging.done() && slice.more());
    } catch (const ContentError& e) {
        log(std::string("Scene '") + p.load->scene + "' not loaded: " + e.what());
        return false;
    }
    // A scene without entries counts as fully built. Otherwise 40 of 100 entries give 0.3 + 0.25 *
    // 0.4 = 0.4.
    const float share = staging.entriesTotal() == 0
                            ? 1.0f
                            : static_cast<float>(staging.entriesDone()) /
                                  static_cast<float>(staging.entriesTotal());
    raise(*p.load, kReadShare + (kBuiltAt - kReadShare) * share);
    // Preparation is asked for when the last entry is staged, so that every object of the scene
    // takes part.
    if (staging.done()) {
        p.work = std::make_unique<LoadWork>();
        askPreparation(staging.staged(), *p.work, p.additive);
        p.stage = Stage::Preparing;
    }
    p.load->seconds["objects"] += secondsSince(start);
    return true;
}

bool SceneManager::prepareSlice(Pending& p, Slice& slice) {
    LoadWork& work = *p.work;
    try {
        const std::uint32_t first = slice.items;
        // On a static screen the slice waits for the workers rather than end with nothing
        // done, which would cost a drawn frame for no step of the bar.
        do {
            // runReady counts from zero on each call, so its count is added to what the slice had
            // before: 5 objects built and 2 steps run make 7. Comparing with `first` lets one
            // ready step run even when the building stage has used up the time.
            const std::uint32_t before = slice.items;
            const std::size_t ran = work.runReady([&](std::size_t ranSoFar) {
                slice.items = before + static_cast<std::uint32_t>(ranSoFar);
                return slice.items == first || slice.more();
            });
            slice.items = before + static_cast<std::uint32_t>(ran);
        } while (slice.waits && !work.finished() && slice.more() && work.waitForReady(slice.end));
    } catch (const std::exception& e) {
        log(std::string("Scene '") + p.load->scene + "' not loaded: " + e.what());
        return false;
    }
    // No known steps count as a full share. With 3 of 4 steps done the bar stands at 0.55 + 0.33 *
    // 0.75, about 0.80.
    const std::size_t known = work.stepsKnown();
    const float share =
        known == 0 ? 1.0f : static_cast<float>(work.stepsDone()) / static_cast<float>(known);
    raise(*p.load, kBuiltAt + (kPreparedAt - kBuiltAt) * share);
    if (work.finished()) {
        // The timings are copied out before the work object that holds them is destroyed.
        for (const auto& [kind, seconds] : work.secondsByKind()) {
            p.load->seconds[kind] += seconds;
        }
        p.work.reset();
        // This frame's scripts see it (and may hold the activation back) before the next
        // frame activates.
        raise(*p.load, kReadyAt);
        p.stage = Stage::Ready;
    }
    return true;
}

// Moves the staged objects into shared ownership, because updateControls erases the pending entry
// before the end of the frame, when the callback runs. The record is marked done last, so whoever
// sees isDone finds the scene committed and the systems told.
void SceneManager::activate(Pending& p) {
    auto load = p.load;
    auto staged = std::make_shared<StagedScene>(std::move(p.staging->staged()));
    const bool additive = p.additive;
    world_.atEndOfFrame([this, load, staged, additive] {
        const auto start = Clock::now();
        if (!additive) {
            world_.unloadScene();
            active_ = load->scene;
            ++replacements_;
        }
        content_.commit(world_, *staged);
        for (System* s : world_.systems()) {
            s->sceneLoaded(world_);
        }
        load->seconds["activate"] = secondsSince(start);
        load->progress = 1.0f;
        load->isDone = true;
    });
}

bool SceneManager::runSlice(Pending& p, bool& finished) {
    Slice slice;
    // The flag is read afresh for each slice, so a screen can change it during the load.
    slice.waits = p.load->staticScreen;
    const double ms = slice.waits ? budget_.staticMilliseconds : budget_.milliseconds;
    slice.end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double, std::milli>(ms));
    slice.maxItems = budget_.items;
    bool ok = true;
    // The stages follow one another within the slice: a reload whose file, objects and
    // preparation are quick is ready after a frame or two.
    for (;;) {
        const Stage before = p.stage;
        switch (p.stage) {
        case Stage::Start:
            ok = startReading(p);
            break;
        case Stage::Reading:
            ok = pollReading(p, slice);
            break;
        case Stage::Building:
            ok = buildSlice(p, slice);
            break;
        case Stage::Preparing:
            ok = prepareSlice(p, slice);
            break;
        case Stage::Ready:
            if (p.load->allowSceneActivation) {
                activate(p);
                finished = true;
            }
            break;
        }
        // An unchanged stage means it has more to do or is waiting, so trying again in this frame
        // would gain nothing. Reaching Ready also ends the slice, which puts activation in a later
        // frame. While activation is held back, the load stays queued at 0.9.
        if (!ok || finished || p.stage == before || p.stage == Stage::Ready || !slice.more()) {
            break;
        }
    }
    p.load->itemsPerFrame.push_back(slice.items);
    return ok;
}

void SceneManager::updateControls(World&, float) {
    // A slice of work a frame, so that whatever shows the progress draws between the slices.
    for (auto it = async_.begin(); it != async_.end();) {
        // Each load gets a slice of its own, so two loads with the default budget can take about 8
        // ms of a frame together.
        Pending& p = *it;
        bool finished = false;
        const bool ok = runSlice(p, finished);
        if (!ok) {
            // A failed load is marked done as well, so a caller that waits for isDone must also
            // look at failed. Its progress stays where it stopped.
            p.load->failed = true;
            p.load->isDone = true;
        }
        if (!ok || finished) {
            it = async_.erase(it);
            continue;
        }
        ++it;
    }
}

} // namespace engine
