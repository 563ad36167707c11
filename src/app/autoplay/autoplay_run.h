#pragma once

#include "app/autoplay/auto_player.h"
#include "app/autoplay/run_report.h"
#include "engine/core/system.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Input;
class Runtime;
class SettingsStore;
} // namespace engine

namespace autoplay {

struct AutoplayOptions {
    // The career quests to play, first and last; without them the player starts where a new
    // player starts and plays the whole career.
    std::optional<int> firstQuest, lastQuest;
    std::filesystem::path report;
    // Free roam after the career, in game seconds (0: none).
    double freeRoamSeconds = 120.0;
    // A quest whose objectives have not moved for this long is stuck; none may take longer
    // than the second figure.
    double stallSeconds = 150.0;
    double questSeconds = 600.0;
    // In a scene with no quest (the sandbox), play on as a demo rather than end the run.
    bool playOutsideLevels = false;
    // The first quest's first attempt is lost on purpose: the cat lets its foes win, and the
    // quest is then played again from the game-over panel's restart.
    bool dieOnce = false;
};

// The test rig around the automatic player: it watches each quest from the level's start to its
// end, judges the outcome from what the screen shows, writes the report, and when a quest did
// not succeed starts the next asked-for one afresh, the way a tester picks a level. The player
// itself only ever uses the inputs.
class AutoplayRun : public engine::System {
public:
    engine::SystemPlace place() const override { return engine::SystemPlace::Watchers; }
    AutoplayRun(engine::Runtime& runtime, engine::SettingsStore& store, AutoplayOptions options);
    ~AutoplayRun() override;
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    // Sets the store up for the first asked-for quest; call before the first scene loads.
    void prepare();
    // The input feed: the player's hands.
    void feed(engine::Input& input);
    // After each frame: outcomes, stalls, and what comes next.
    void afterFrame();
    bool finished() const { return finished_; }
    // Writes the report; 0 when every quest asked for succeeded.
    int conclude() const;

    void sceneLoaded(engine::World& world) override;

private:
    struct Attempt {
        int quest = 0;
        double startedAt = 0.0;
        long long startFrame = 0;
        std::chrono::steady_clock::time_point wallStart;
        std::vector<int> counts; // the objectives' counts as last seen
        double movedAt = 0.0;    // when they last changed
        std::size_t logStart = 0;
        bool succeeded = false;
        bool freeRoam = false;
        bool arena = false;
        double nextSnapshotAt = 0.0;
        // Lost on purpose; its restart has been asked for.
        bool restarting = false;
        // The arena: living animals of each kind as last seen, and the kinds killed.
        std::map<std::string, int> living;
        std::set<std::string> killed;
        // Frames of a family quest with the cat in play, and those with its family near it.
        long long catFrames = 0, familyNearFrames = 0;
    };
    void watchFamily(Attempt& a);
    void finish();
    // With PROWL_AUTOPLAY_SNAPSHOTS=<folder>, a screenshot of the play every few game seconds.
    void snapshotIfAsked(Attempt& a, double now);
    void begin(int quest, bool freeRoam);
    void watchArena(Attempt& arena);
    void end(Outcome outcome, std::string why);
    // True when the attempt ended because the quest opened the story scene.
    bool endIfTheStoryOpened();
    void startQuestAfresh(int quest);
    void startFreeRoam();
    int storedQuest() const;
    bool wanted(int quest) const;
    int errorLinesSince(std::size_t first) const;
    void leaveEvidence(QuestResult& result);

    engine::Runtime& runtime_;
    engine::SettingsStore& store_;
    AutoplayOptions options_;
    AutoPlayer player_;
    RunReport report_;
    std::optional<Attempt> attempt_;
    std::optional<int> pendingStart_; // a quest to start afresh once the frame is over
    bool pendingFreeRoam_ = false;
    double freeRoamLeft_ = 0.0; // game seconds of free roam still to play
    std::uint64_t scenesSeen_ = 0;
    bool diedOnPurpose_ = false;
    bool finishing_ = false;
    bool finished_ = false;
    std::chrono::steady_clock::time_point runStart_;
};

} // namespace autoplay
