#include "engine/content/scene_manager.h"

#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace engine {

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

bool SceneManager::load(const std::string& scene, bool additive,
                        const std::function<void(float)>& progress) {
    const auto report = [&progress](float done) {
        if (progress) {
            progress(done);
        }
    };
    StagedScene staged;
    try {
        staged = content_.stageScene(world_, scene);
    } catch (const ContentError& e) {
        log(std::string("Scene '") + scene + "' not loaded: " + e.what());
        return false;
    }
    report(0.3f);
    if (!additive) {
        world_.unloadScene();
        active_ = scene;
        ++replacements_;
    }
    content_.commit(world_, staged);
    report(0.8f);
    for (System* s : world_.systems()) {
        s->sceneLoaded(world_);
    }
    return true;
}

void SceneManager::scheduleEndOfFrame(const std::string& scene, bool additive) {
    world_.atEndOfFrame([this, scene, additive] { load(scene, additive); });
}

void SceneManager::loadScene(const std::string& scene) {
    scheduleEndOfFrame(scene, false);
}

void SceneManager::loadScene(int buildIndex) {
    const auto& order = buildOrder();
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= order.size()) {
        log("No scene at build index " + std::to_string(buildIndex));
        return;
    }
    loadScene(order[static_cast<std::size_t>(buildIndex)]);
}

void SceneManager::loadSceneAdditive(const std::string& scene) {
    scheduleEndOfFrame(scene, true);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& scene, bool additive) {
    auto op = std::make_shared<SceneLoad>();
    op->scene = scene;
    Pending pending;
    pending.load = op;
    pending.additive = additive;
    async_.push_back(std::move(pending));
    return op;
}

bool SceneManager::hasScene(const std::string& scene) const {
    std::error_code error; // a name too long for a file is simply not there
    return std::filesystem::exists(content_.scenePath(scene), error);
}

namespace {
// Shares of the bar: reading and parsing the file, then building its objects; 0.9 is ready.
constexpr float kReadShare = 0.45f;
constexpr float kBuiltAt = 0.75f;
constexpr float kReadyAt = 0.9f;
} // namespace

bool SceneManager::startReading(Pending& p) {
    p.readShare = std::make_shared<std::atomic<float>>(0.0f);
    p.document = std::async(std::launch::async, [this, scene = p.load->scene, share = p.readShare] {
        return content_.readSceneDocument(scene, share.get());
    });
    p.stage = Stage::Reading;
    return true;
}

bool SceneManager::pollReading(Pending& p) {
    using namespace std::chrono_literals;
    if (p.document.wait_for(0ms) != std::future_status::ready) {
        p.load->progress = std::max(p.load->progress, kReadShare * p.readShare->load());
        return true;
    }
    try {
        p.staged = StagedScene{};
        p.staged->document = p.document.get();
    } catch (const ContentError& e) {
        log(std::string("Scene '") + p.load->scene + "' not loaded: " + e.what());
        return false;
    }
    p.load->progress = std::max(p.load->progress, kReadShare);
    p.stage = Stage::Building;
    return true;
}

bool SceneManager::buildObjects(Pending& p) {
    try {
        p.staged = content_.stageScene(world_, p.load->scene, p.staged->document);
    } catch (const ContentError& e) {
        log(std::string("Scene '") + p.load->scene + "' not loaded: " + e.what());
        return false;
    }
    p.load->progress = kBuiltAt;
    p.stage = Stage::Ready;
    return true;
}

void SceneManager::activate(Pending& p) {
    auto load = p.load;
    auto staged = std::make_shared<StagedScene>(std::move(*p.staged));
    const bool additive = p.additive;
    world_.atEndOfFrame([this, load, staged, additive] {
        if (!additive) {
            world_.unloadScene();
            active_ = load->scene;
            ++replacements_;
        }
        content_.commit(world_, *staged);
        for (System* s : world_.systems()) {
            s->sceneLoaded(world_);
        }
        load->progress = 1.0f;
        load->isDone = true;
    });
}

void SceneManager::afterUpdate(World&, float) {
    // One step of work a frame, so that whatever shows the progress draws between the steps.
    for (auto it = async_.begin(); it != async_.end();) {
        Pending& p = *it;
        bool ok = true;
        bool finished = false;
        switch (p.stage) {
        case Stage::Start:
            ok = startReading(p);
            break;
        case Stage::Reading:
            ok = pollReading(p);
            break;
        case Stage::Building:
            ok = buildObjects(p);
            break;
        case Stage::Ready:
            // Ready is set here, after this frame's scripts: they show it on the next frame,
            // which is drawn before the scene replaces them on the one after.
            if (p.load->progress < kReadyAt) {
                p.load->progress = kReadyAt;
            } else if (!p.readyShown) {
                p.readyShown = true;
            } else if (p.load->allowSceneActivation) {
                activate(p);
                finished = true;
            }
            break;
        }
        if (!ok) {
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
