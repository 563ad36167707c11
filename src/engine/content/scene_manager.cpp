#include "engine/content/scene_manager.h"

#include "engine/core/log.h"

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
    async_.push_back(Pending{op, std::nullopt, 0, additive});
    return op;
}

bool SceneManager::hasScene(const std::string& scene) const {
    std::error_code error; // a name too long for a file is simply not there
    return std::filesystem::exists(content_.scenePath(scene), error);
}

void SceneManager::afterUpdate(World&, float) {
    // One step of work a frame: read and build, then wait for activation, then swap scenes.
    for (auto it = async_.begin(); it != async_.end();) {
        Pending& p = *it;
        if (p.stage == 0) {
            try {
                p.staged = content_.stageScene(world_, p.load->scene);
                p.load->progress = 0.9f;
                p.stage = 1;
            } catch (const ContentError& e) {
                log(std::string("Scene '") + p.load->scene + "' not loaded: " + e.what());
                p.load->failed = true;
                p.load->isDone = true;
                it = async_.erase(it);
                continue;
            }
        }
        if (p.stage == 1 && p.load->allowSceneActivation) {
            p.stage = 2;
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
            it = async_.erase(it);
            continue;
        }
        ++it;
    }
}

} // namespace engine
