#pragma once

#include "engine/content/build_order.h"
#include "engine/content/content_library.h"
#include "engine/core/load_work.h"
#include "engine/core/system.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A scene loading over several frames; progress runs from 0 to 1.
struct SceneLoad {
    std::string scene;
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;
    // While false, a finished load waits before replacing the current scene.
    bool allowSceneActivation = true;
    // Set by a screen that moves only with the progress (no animation of its own): its frames
    // give the load a longer slice and wait for the workers within it, so a quick reload needs
    // few drawn frames while a long load still moves the bar about thirty times a second.
    bool staticScreen = false;
    // The work done on each frame of the load (objects built, preparation steps run).
    std::vector<std::uint32_t> itemsPerFrame;
    // Seconds by stage: "read", "objects", each kind of preparation ("terrain", "meshes" ...,
    // workers' time included), "activate" (the objects going live).
    std::map<std::string, double> seconds;
};

// How much of a background load's work goes into one frame: at least one item, then more
// while the time and (when not 0) the count allow, the stages following one another within
// it. Four milliseconds leave a 60 Hz screen that animates most of its frame; a static screen
// (SceneLoad::staticScreen) has nothing to draw between its bar's steps and gives more.
struct LoadBudget {
    double milliseconds = 4.0;
    std::size_t items = 0;
    double staticMilliseconds = 24.0;
};

// Loads scenes by name or build index: replacing the current one (at the end of the frame), in
// the background with a progress value, or added to the current one. A scene that fails to load
// is reported in the log and the current scene stays.
class SceneManager : public System {
public:
    SystemPlace place() const override { return SystemPlace::Scenes; }
    SceneManager(World& world, ContentLibrary& content);
    ~SceneManager() override;

    // The build order of the game's scenes (index = position), read from the content folder.
    const std::vector<std::string>& buildOrder() const { return order_.scenes; }
    int buildIndexOf(const std::string& scene) const { return order_.indexOf(scene); }

    // Replaces the current scene right away; false (logged) when the scene cannot be loaded.
    // `progress`, when given, hears how far the load has come (0..1) between its steps.
    bool loadNow(const std::string& scene, const std::function<void(float)>& progress = {});
    // Replaces the current scene at the end of this frame.
    void loadScene(const std::string& scene);
    void loadScene(int buildIndex);
    // Adds the scene's objects to the current scene at the end of this frame.
    void loadSceneAdditive(const std::string& scene);
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& scene, bool additive = false);
    // The background load started last (figures of a load a scene's own script started).
    std::shared_ptr<const SceneLoad> latestLoad() const { return latest_; }
    // The content has a scene of that name.
    bool hasScene(const std::string& scene) const;

    const std::string& activeScene() const { return active_; }
    // Scenes that replaced the one before (additive loads not counted): tells a new scene from
    // one added to it.
    std::uint64_t replacements() const { return replacements_; }
    int activeBuildIndex() const { return buildIndexOf(active_); }

    // Background loads take their slice before the frame's scripts, so that what a slice
    // reports (the bar, ready at 0.9) is shown and can be acted on in the same frame.
    void updateControls(World& world, float dt) override;

    void setLoadBudget(const LoadBudget& budget) { budget_ = budget; }
    const LoadBudget& loadBudget() const { return budget_; }
    // The stage seconds of the last load done at once (loadNow, loadScene).
    const std::map<std::string, double>& lastLoadSeconds() const { return lastSeconds_; }

private:
    bool load(const std::string& scene, bool additive,
              const std::function<void(float)>& progress = {});
    void scheduleEndOfFrame(const std::string& scene, bool additive);

    World& world_;
    ContentLibrary& content_;
    BuildOrder order_;
    std::string active_;
    std::uint64_t replacements_ = 0;
    // A background load goes through these stages so the screen showing its progress keeps
    // drawing: the file is read and parsed on a worker (Reading); its objects are built a slice
    // a frame (Building); what their awake needs (terrain, meshes, rigs, clips) is made on
    // workers and uploaded a slice a frame (Preparing); the load reports itself ready (Ready,
    // progress 0.9), and from the next frame on, once activation is allowed, the scene replaces
    // the current one at the end of a frame.
    enum class Stage { Start, Reading, Building, Preparing, Ready };
    struct Pending {
        std::shared_ptr<SceneLoad> load;
        std::unique_ptr<SceneStaging> staging;
        std::unique_ptr<LoadWork> work;
        Stage stage = Stage::Start;
        bool additive = false;
        std::future<std::shared_ptr<const nlohmann::json>> document;
        std::string documentKey; // to keep the document under once read; empty if not
        std::shared_ptr<std::atomic<float>> readShare;
        std::chrono::steady_clock::time_point readStarted;
    };
    // One frame's share of a load: when it ends and what it has done.
    struct Slice {
        std::chrono::steady_clock::time_point end;
        bool waits = false; // may wait for the workers until `end`
        std::size_t maxItems = 0;
        std::uint32_t items = 0;
        bool more() const;
    };
    // Each returns false when the load has failed (logged) and is to be dropped.
    bool startReading(Pending& p);
    bool pollReading(Pending& p, const Slice& slice);
    bool buildSlice(Pending& p, Slice& slice);
    bool prepareSlice(Pending& p, Slice& slice);
    // Runs the load's stages for this frame; false when it failed.
    bool runSlice(Pending& p, bool& finished);
    void activate(Pending& p);
    std::shared_ptr<const nlohmann::json> keptDocument(const std::string& key);
    void keepDocument(const std::string& key, const std::string& scene,
                      std::shared_ptr<const nlohmann::json> document);
    // Every component of the staged objects asks for its preparation.
    void askPreparation(StagedScene& staged, LoadWork& work, bool additive);
    std::vector<Pending> async_;
    LoadBudget budget_;
    std::shared_ptr<const SceneLoad> latest_;
    std::map<std::string, double> lastSeconds_;
};

} // namespace engine
