/*
 * Plays quests without a person and judges each by watching the loaded scenes, the store and the
 * screen. sceneLoaded opens an attempt through begin when the level or the arena loads; afterFrame
 * then watches it and calls end, which reports the result, clears the attempt and notes what to
 * start next. That next start waits in pendingStart_ or pendingFreeRoam_ for a later afterFrame.
 * attempt_ is the state they share, while the store carries the quest number from one scene load
 * to the next. prepare belongs before the first scene, and conclude after the run has finished.
 */
#include "app/autoplay/autoplay_run.h"

#include "app/autoplay/flat_geometry.h"
#include "app/autoplay/screen_reader.h"
#include "app/autoplay/world_reader.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/state/keys.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace autoplay {

namespace {

constexpr int kLastCareerQuest = 17;
// One above the last career quest, so free roam sorts after the career in comparisons such as the
// one in wanted.
constexpr int kFreeRoamQuest = 18;
constexpr const char* kLevel = "MainScene";
constexpr const char* kArena = "CombatArena";
constexpr int kArenaRound = -1; // reported as quest -1
constexpr std::size_t kEvidenceLines = 200;
// After the success box, the next quest must be under way within this much game time.
constexpr double kNextQuestSeconds = 60.0;
constexpr const char* kStory = "CutScene";

namespace keys = game::keys;

// The kinds of the valley that flee; the others fight back.
bool isPrey(const std::string& kind) {
    // A kind not listed here counts as hostile in watchArena, so a new fleeing animal has to be
    // added.
    return kind == "Deer" || kind == "Ibex" || kind == "Boar" || kind == "Rabbit";
}

// The hunting quests the family comes along on. Near: every companion within this of the cat,
// for at least this share of the quest.
bool familyQuest(int quest) {
    // True for 13, 14, 16 and 17.
    return quest >= 13 && quest <= 17 && quest != 15;
}
constexpr float kFamilyReach = 30.0f;
constexpr double kFamilyShare = 0.6;

} // namespace

// Members are initialised in the order of their declaration, and options_ comes before report_ and
// freeRoamLeft_. Both therefore read the filled member, not the parameter that has been moved
// from.
AutoplayRun::AutoplayRun(engine::Runtime& runtime, engine::SettingsStore& store,
                         AutoplayOptions options)
    : runtime_(runtime), store_(store), options_(std::move(options)), player_(runtime.world()),
      report_(options_.report), freeRoamLeft_(options_.freeRoamSeconds),
      runStart_(std::chrono::steady_clock::now()) {
    // The world is given this object's address, so the destructor has to take it back and the
    // runtime must outlive the run.
    runtime_.world().addSystem(this);
}

AutoplayRun::~AutoplayRun() {
    runtime_.world().removeSystem(this);
}

void AutoplayRun::prepare() {
    // Without a first quest the store stays untouched, and the run starts from whatever it holds.
    if (!options_.firstQuest) {
        return;
    }
    // Where the run starts is set up the way --set would; from then on only the player acts.
    store_.setInt(keys::Tutorial, 1);
    store_.setInt(keys::FreeMode, *options_.firstQuest == kFreeRoamQuest ? 1 : 0);
    // For free roam the stored career quest is left as it is; FreeMode alone decides.
    if (*options_.firstQuest != kFreeRoamQuest) {
        store_.setInt(keys::Quest, *options_.firstQuest);
    }
    store_.commit();
}

int AutoplayRun::storedQuest() const {
    // FreeMode wins over the quest number: with FreeMode 1 and Quest 5 this gives 18, not 5.
    return store_.getInt(keys::FreeMode) == 1 ? kFreeRoamQuest : store_.getInt(keys::Quest);
}

bool AutoplayRun::wanted(int quest) const {
    // The upper limit covers free roam too: with a last quest of 17, quest 18 is refused even if
    // free roam time is left.
    if (options_.lastQuest && quest > *options_.lastQuest) {
        return false;
    }
    if (quest == kFreeRoamQuest) {
        return freeRoamLeft_ > 0.0;
    }
    return true;
}

void AutoplayRun::sceneLoaded(engine::World& /*world*/) {
    // A scene added to the current one is part of what is being played.
    if (runtime_.scenes().replacements() == scenesSeen_) {
        return;
    }
    // Noted before the branches below, so a scene added later to this one is recognised as no
    // replacement, whichever branch is taken.
    scenesSeen_ = runtime_.scenes().replacements();
    if (runtime_.scenes().activeScene() == kArena) {
        player_.reset();
        begin(kArenaRound, false);
        // Set after begin, which replaces the whole attempt and would wipe the flag.
        attempt_->arena = true;
        return;
    }
    if (runtime_.scenes().activeScene() == "Loading") {
        return; // it leads on to the level (a restart passes through it)
    }
    if (runtime_.scenes().activeScene() != kLevel) {
        player_.reset();
        if (endIfTheStoryOpened()) {
            return;
        }
        if (!options_.playOutsideLevels) {
            engine::log("autoplay: no quest to play in '" + runtime_.scenes().activeScene() + "'");
            finish();
        }
        return;
    }
    player_.reset();
    if (attempt_ && attempt_->restarting) {
        engine::log("autoplay: quest " + std::to_string(attempt_->quest) +
                    " restarted from the game-over panel");
        // Dropped without going through end, so the loss on purpose is neither reported nor
        // followed by the next quest. The quest then begins anew below, and diedOnPurpose_ keeps
        // the cat fighting this time.
        attempt_.reset();
    }
    if (attempt_) {
        if (attempt_->succeeded) {
            end(Outcome::Success, {});
        } else {
            end(Outcome::Failure, "the level started again before the quest was done");
        }
    }
    // The number is read from the store and not counted up from the last attempt, so the new
    // attempt follows what the game or startQuestAfresh put there.
    const int quest = storedQuest();
    if (!wanted(quest)) {
        finish();
        return;
    }
    begin(quest, quest == kFreeRoamQuest);
}

bool AutoplayRun::endIfTheStoryOpened() {
    // A trigger point that opens the story moves the career on without a success box; the
    // story then leads to the next quest, which a tester starts afresh.
    if (!attempt_ || attempt_->freeRoam || storedQuest() <= attempt_->quest ||
        store_.getString(keys::Scene) != kStory) {
        return false;
    }
    // For example, with an attempt at quest 4 and the store at quest 5 with the story scene, quest
    // 4 is a success and 5 becomes the pending start if it is wanted.
    const int next = storedQuest();
    engine::log("autoplay: quest " + std::to_string(attempt_->quest) + " done, the story opens");
    end(Outcome::Success, {});
    if (wanted(next)) {
        pendingStart_ = next;
    } else {
        finish();
    }
    return true;
}

void AutoplayRun::begin(int quest, bool freeRoam) {
    Attempt a;
    a.quest = quest;
    a.freeRoam = freeRoam;
    a.startedAt = runtime_.world().time().time;
    // The stall clock starts with the attempt, so a quest whose objectives never change is still
    // measured.
    a.movedAt = a.startedAt;
    a.startFrame = runtime_.world().time().frameCount;
    a.wallStart = std::chrono::steady_clock::now();
    a.logStart = engine::Log::instance().size();
    attempt_ = a;
    // Decided anew for each attempt: the cat gives in only until it has lost once, and not in free
    // roam or the arena, whose quest is -1.
    player_.giveIn(options_.dieOnce && !diedOnPurpose_ && !freeRoam && quest >= 0);
    engine::log("autoplay: quest " + std::to_string(quest) + " begins");
}

int AutoplayRun::errorLinesSince(std::size_t first) const {
    int count = 0;
    // A line holding both phrases counts once.
    for (const auto& line : engine::Log::instance().linesFrom(first)) {
        if (line.find(" is not assigned") != std::string::npos ||
            line.find("no longer exists") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

void AutoplayRun::leaveEvidence(QuestResult& result) {
    if (!report_.hasFile()) {
        return; // evidence goes beside a report; without one the line on standard output is all
    }
    const auto lines = engine::Log::instance().linesFrom(attempt_->logStart);
    // Keeps the tail of the attempt's log: of 350 lines, the first 150 are skipped and the last
    // 200 written.
    const std::size_t first = lines.size() > kEvidenceLines ? lines.size() - kEvidenceLines : 0;
    const auto logPath = report_.artefactPath(result, ".log");
    std::ofstream out(logPath);
    out << "autoplay was " << player_.doing() << " when it ended\n";
    for (std::size_t i = first; i < lines.size(); ++i) {
        out << lines[i] << '\n';
    }
    if (out) {
        result.logFile = logPath.string();
    }
    if (runtime_.window()) {
        const auto shot = report_.artefactPath(result, ".png");
        // This only asks for the picture. The path goes into the result at once, and finish leaves
        // a further frame for the drawing.
        runtime_.render().requestScreenshot(shot.string());
        result.screenshot = shot.string();
    }
}

void AutoplayRun::end(Outcome outcome, std::string why) {
    const auto& world = runtime_.world();
    QuestResult r;
    r.quest = attempt_->quest;
    r.outcome = outcome;
    r.why = std::move(why);
    r.gameSeconds = world.time().time - attempt_->startedAt;
    r.frames = world.time().frameCount - attempt_->startFrame;
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - attempt_->wallStart)
            .count();
    r.recoveries = player_.recoveries();
    r.errorLines = errorLinesSince(attempt_->logStart);
    // The share is taken over the frames with the cat in play: 290 near out of 500 gives 0.58,
    // below the 0.6 needed, so a success turns into a failure. With no such frames the share is 0.
    if (familyQuest(r.quest) && !attempt_->freeRoam) {
        const auto& a = *attempt_;
        r.familyNear = a.catFrames > 0 ? static_cast<double>(a.familyNearFrames) /
                                             static_cast<double>(a.catFrames)
                                       : 0.0;
        if (outcome == Outcome::Success && r.familyNear < kFamilyShare) {
            r.outcome = Outcome::Failure; // the game still goes on as after a success
            r.why = "the family did not follow the cat";
        }
    }
    if (outcome == Outcome::Played && r.errorLines > 0) {
        r.why += r.why.empty() ? "error lines in the log" : ", error lines in the log";
    }
    // A played free roam without error lines needs no evidence. This has to run before the attempt
    // is cleared, since leaveEvidence reads its log start.
    if (r.outcome != Outcome::Success && !(r.outcome == Outcome::Played && r.errorLines == 0)) {
        leaveEvidence(r);
    }
    const int quest = attempt_->quest;
    const bool freeRoam = attempt_->freeRoam;
    if (freeRoam) {
        // Free roam time is spent across attempts: a death after 45 of 120 seconds leaves 75 for
        // the next one.
        freeRoamLeft_ -= r.gameSeconds;
    }
    attempt_.reset();
    report_.add(std::move(r));
    // Tests the outcome passed in, not r.outcome. A success turned into a failure over the family
    // still returns here, because the game moves on by itself and a pending start would interfere.
    if (outcome == Outcome::Success) {
        return; // the game itself goes on to the next quest
    }
    // The quest is over without the game moving on: go on as a tester would.
    if (freeRoam && wanted(kFreeRoamQuest)) {
        pendingFreeRoam_ = true; // a death in free roam: play on for the time that is left
    } else if (freeRoam || quest == kArenaRound) {
        finish();
    } else if (quest + 1 <= kLastCareerQuest && wanted(quest + 1)) {
        // With a last quest of 5, a failed quest 5 finds neither 6 nor 18 wanted and the run
        // finishes. With no last quest, a failed 17 goes on to free roam if time is left for it.
        pendingStart_ = quest + 1;
    } else if (wanted(kFreeRoamQuest)) {
        pendingFreeRoam_ = true;
    } else {
        finish();
    }
}

void AutoplayRun::startQuestAfresh(int quest) {
    engine::log("autoplay: starting quest " + std::to_string(quest) + " afresh");
    store_.setInt(keys::Quest, quest);
    // FreeMode has to be cleared as well, or storedQuest would answer free roam when the level
    // loads.
    store_.setInt(keys::FreeMode, 0);
    store_.commit();
    runtime_.scenes().loadScene(kLevel);
}

void AutoplayRun::startFreeRoam() {
    engine::log("autoplay: free roam");
    store_.setInt(keys::FreeMode, 1);
    store_.commit();
    runtime_.scenes().loadScene(kLevel);
}

void AutoplayRun::feed(engine::Input& input) {
    // Once the run is finishing the player gives no more input, so the last frame is left to the
    // screenshot.
    if (!finishing_) {
        player_.play(input);
    }
}

void AutoplayRun::finish() {
    // One more frame, so a screenshot asked for at the end is drawn.
    finishing_ = true;
}

void AutoplayRun::snapshotIfAsked(Attempt& a, double now) {
    // Static, so the environment is read once, at the first call.
    static const char* folder = std::getenv("PROWL_AUTOPLAY_SNAPSHOTS");
    constexpr double kSnapshotSeconds = 6.0;
    if (folder == nullptr || !runtime_.window() || now < a.startedAt + a.nextSnapshotAt) {
        return;
    }
    const auto shot = std::filesystem::path(folder) /
                      ("quest" + std::to_string(a.quest) + "_" +
                       std::to_string(static_cast<int>(a.nextSnapshotAt)) + "s.png");
    runtime_.render().requestScreenshot(shot.string());
    // Advances by a fixed step from 0 and not from the current time, so the files are named 0s,
    // 6s, 12s and so on. After a long gap the shots catch up one per call.
    a.nextSnapshotAt += kSnapshotSeconds;
}

void AutoplayRun::afterFrame() {
    if (finishing_) {
        finished_ = true;
    }
    if (finished_) {
        return;
    }
    // Scene loads are started from here and not from end, because end can itself run inside
    // sceneLoaded.
    if (pendingStart_) {
        startQuestAfresh(*pendingStart_);
        pendingStart_.reset();
        return;
    }
    if (pendingFreeRoam_) {
        startFreeRoam();
        pendingFreeRoam_ = false;
        return;
    }
    if (!attempt_) {
        return;
    }
    auto& world = runtime_.world();
    const double now = world.time().time;
    // This refers into attempt_, which end clears, so nothing may use it after a call that ended
    // the attempt. That is why the branches below return at once.
    Attempt& a = *attempt_;
    snapshotIfAsked(a, now);
    if (a.restarting) {
        return; // the restart loads the level again
    }
    if (a.succeeded) {
        // movedAt now holds the moment of success. The attempt stays open until sceneLoaded sees
        // the level again and reports it.
        if (now - a.movedAt > kNextQuestSeconds) {
            end(Outcome::Stuck, "the success box did not lead on to the next quest");
        }
        return;
    }
    if (a.arena) {
        watchArena(a);
        return;
    }
    auto* ui = engine::UiSystem::of(world);
    if (!ui) {
        return;
    }
    const ScreenReader screen(*ui);
    if (screen.showsText("Quest complete") || screen.showsText("Game Completed")) {
        a.succeeded = true;
        a.movedAt = now;
        engine::log("autoplay: quest " + std::to_string(a.quest) + " done");
        // Free roam never ends on its own; a success there would be a fault of the game.
        if (a.freeRoam) {
            end(Outcome::Failure, "free roam claimed to be complete");
        }
        return;
    }
    // Has to come before the general game-over check, which would report this planned loss as a
    // failure.
    if (screen.showsElement("gameOverPanel") && options_.dieOnce && !diedOnPurpose_ &&
        !a.freeRoam) {
        engine::log("autoplay: the cat lost on purpose; restarting from the game-over panel");
        diedOnPurpose_ = true;
        a.restarting = true;
        player_.giveIn(false);
        player_.restartWhenBeaten(true);
        return;
    }
    if (endIfTheStoryOpened()) {
        return;
    }
    if (screen.showsElement("gameOverPanel")) {
        // Free roam has nothing to fail: a death there is part of playing it.
        if (a.freeRoam) {
            end(Outcome::Played, "the cat died");
        } else {
            end(Outcome::Failure, "game over");
        }
        return;
    }
    if (familyQuest(a.quest) && !a.freeRoam) {
        watchFamily(a);
    }
    std::vector<int> counts;
    for (const auto& o : screen.objectives()) {
        counts.push_back(o.remaining);
    }
    // Any difference counts as movement, including an objective appearing or going: {3, 1}
    // becoming {2, 1} restarts the stall clock.
    if (counts != a.counts) {
        a.counts = std::move(counts);
        a.movedAt = now;
    }
    if (a.freeRoam) {
        // Returns before the stall and time limits below, so free roam is bounded only by the time
        // it has left.
        if (now - a.startedAt >= freeRoamLeft_) {
            end(Outcome::Played, {});
        }
        return;
    }
    // Two separate limits: by default 150 seconds without a change, or 600 in total even if
    // objectives keep moving.
    if (now - a.movedAt > options_.stallSeconds) {
        end(Outcome::Stuck, "no objective moved for " +
                                std::to_string(static_cast<int>(options_.stallSeconds)) +
                                " s while " + player_.doing());
    } else if (now - a.startedAt > options_.questSeconds) {
        end(Outcome::Stuck, "not done within " +
                                std::to_string(static_cast<int>(options_.questSeconds)) +
                                " s while " + player_.doing());
    }
}

void AutoplayRun::watchFamily(Attempt& a) {
    const WorldReader seen(runtime_.world());
    if (!seen.player()) {
        return; // a cutscene or the statement: the cat is not in play
    }
    ++a.catFrames;
    const auto family = seen.companions();
    // all_of is true for an empty list, so without the first test a missing family would count as
    // near.
    const bool near = !family.empty() && std::all_of(family.begin(), family.end(), [&](auto& at) {
        return flatDistance(at, seen.playerPosition()) <= kFamilyReach;
    });
    if (near) {
        ++a.familyNearFrames;
    }
}

void AutoplayRun::watchArena(Attempt& a) {
    const WorldReader seen(runtime_.world());
    std::map<std::string, int> living;
    for (const auto& animal : seen.animals()) {
        ++living[animal.kind];
    }
    // Kills are found by comparing counts with the last look: two of a kind becoming one, or the
    // kind vanishing, marks it as killed. On the first look a.living is empty, so nothing is
    // marked.
    for (const auto& [kind, before] : a.living) {
        const auto now = living.find(kind);
        if (now == living.end() || now->second < before) {
            a.killed.insert(kind);
            a.movedAt = runtime_.world().time().time;
        }
    }
    a.living = std::move(living);
    const bool preyKilled =
        std::any_of(a.killed.begin(), a.killed.end(), [](const auto& k) { return isPrey(k); });
    const bool hostileKilled =
        std::any_of(a.killed.begin(), a.killed.end(), [](const auto& k) { return !isPrey(k); });
    const double elapsed = runtime_.world().time().time - a.startedAt;
    if (preyKilled && hostileKilled) {
        end(Outcome::Success, {});
        // Needed here because end returns early on a success; for the other arena outcomes end
        // finishes the run itself.
        finish();
    } else if (!seen.player() && elapsed > 1.0) {
        // The first second is let pass, as the cat may not be in play yet. Success is tested
        // first, so a cat that falls in the frame of the deciding kill still succeeds.
        end(Outcome::Failure, "the cat died before it had killed a prey and a hostile animal");
    } else if (elapsed > options_.questSeconds) {
        end(Outcome::Stuck, "no prey and hostile kill within the time while " + player_.doing());
    }
}

int AutoplayRun::conclude() const {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    // Written before the verdict is looked at, so a run with failures gets its report too. A
    // report that could not be written also gives 1.
    const bool written = report_.write(wall);
    return report_.allSucceeded() && written ? 0 : 1;
}

} // namespace autoplay
