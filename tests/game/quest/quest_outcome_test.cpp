// How a level ends: the success sequences with their waits, game over and the skip offer, the
// paid skip, the next quest, game completion, and free roam keeping the career position.
#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "game/combat/status_c.h"
#include "game/creatures/bear_walk_script.h"
#include "game/player/player_input_controller_c.h"
#include "game/quest/quest_progress.h"
#include "game/state/rewarded_video.h"
#include "level_fixture.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

using quest_test::Level;
using QM = game::QuestManager;

namespace {

// The failure count is class-wide and the level fixture keeps it on purpose, so it is cleared on
// both sides of each test here. Otherwise a failure in one test would bring the skip offer forward
// in another.
struct Outcome : testing::Test {
    void SetUp() override { QM::skip = 0; }
    void TearDown() override { QM::skip = 0; }
};

// True if either marker is shown, so expecting false demands that both are hidden.
bool markersShown(Level& level) {
    return level.shown("SnowLeopard/QuestMarker") || level.shown("SnowLeopard/HomeMarker");
}

// Matches an event with exactly one parameter, whose name and value must both agree; an event that
// carries more is not a match.
bool hasEvent(Level& level, const std::string& sink, const std::string& name,
              const std::string& parameter, int value) {
    for (const auto& e : level.analytics.events) {
        if (e.sink == sink && e.name == name && e.parameters.size() == 1 &&
            e.parameters[0].first == parameter && e.parameters[0].second == value) {
            return true;
        }
    }
    return false;
}

// Angle of the object around the centre in the horizontal plane, in degrees from the z axis
// towards x. It lies between -180 and 180, so a difference of two of them needs wrapping.
float yawAround(Level& level, std::string_view path, const engine::Vec3& centre) {
    const engine::Vec3 d = level.at(path).transform().position() - centre;
    return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
}

} // namespace

TEST_F(Outcome, SuccessHidesTheLevelCelebratesThenShowsTheBox) {
    Level level({{"Tutorial", 1}, {"Quest", 4}});
    level.frame();
    // Starts above zero so that the moment of the reset can be seen: it stays at 2 through the
    // celebration and is 0 once the box is up.
    QM::skip = 2;
    level.objectives({});
    engine::LogCapture log;
    level.frame(); // the tally completes the empty list
    auto& qm = level.qm();
    EXPECT_TRUE(QM::questmain);
    EXPECT_TRUE(QM::Success);
    EXPECT_TRUE(log.contains("SUCCESS"));
    EXPECT_FALSE(markersShown(level));
    EXPECT_FALSE(level.shown("SnowLeopard/Arrow"));
    EXPECT_FALSE(level.shown("canvas"));
    EXPECT_FALSE(level.shown("CFPP"));
    EXPECT_FALSE(level.at("SnowLeopard").getComponent<game::PlayerInputControllerC>()->enabled());
    // Waits are in scaled time: at half speed two seconds of frames are one of the sequence.
    level.world().setTimeScale(0.5f);
    // 32 frames at half speed make 1 second of the sequence. The next two waits add 14 and 2
    // frames at full speed, reaching 1.875 and then exactly 2 seconds, when the celebration
    // starts.
    level.frames(32);
    EXPECT_FALSE(qm.celebrate);
    level.world().setTimeScale(1.0f);
    level.seconds(0.9);
    EXPECT_FALSE(qm.celebrate);
    level.seconds(0.15);
    EXPECT_TRUE(qm.celebrate);
    level.frame();
    EXPECT_TRUE(level.shown("SnowLeopard/RotCam"));
    const engine::Vec3 centre = level.at("SnowLeopard").transform().position();
    const float from = yawAround(level, "SnowLeopard/RotCam", centre);
    level.frames(80); // five seconds at 50 degrees a second
    // The difference may be negative, so 720 is added before fmod, which gives a value from 0 to
    // 360. Five seconds at 50 degrees make 250, less than a full turn, so nothing is lost by
    // wrapping. The tolerance of 6 is just under two frames of turning, at 3.125 degrees each.
    const float turned =
        std::fmod(yawAround(level, "SnowLeopard/RotCam", centre) - from + 720.0f, 360.0f);
    EXPECT_NEAR(turned, 250.0f, 6.0f);
    EXPECT_FALSE(qm.celebrate);
    level.frame();
    EXPECT_FALSE(level.shown("SnowLeopard/RotCam"));
    EXPECT_FALSE(level.shown("panels/successBox"));
    EXPECT_EQ(QM::skip, 2);
    level.seconds(1.0);
    EXPECT_TRUE(level.shown("panels/successBox"));
    // The sequence hides the HUD; the box must still reach the screen.
    EXPECT_TRUE(level.visible("panels/successBox"));
    EXPECT_EQ(QM::skip, 0);
    // Quest 4 is reported as level 5: analytics counts levels from one.
    EXPECT_TRUE(hasEvent(level, "service", "Level_Success", "Story_Mode_Level", 5));
}

TEST_F(Outcome, AWonQuestIsNotLostToTheAnimalsLeftOver) {
    Level level({{"Tutorial", 0}});
    level.frame();
    level.qm().questSuccessfull();
    auto* cat = level.at("SnowLeopard").getComponent<game::StatusC>();
    const int health = cat->health;
    // Ten times the animal's health would kill it many times over. After success the damage must
    // have no effect, or game over would cut into the success sequence.
    cat->OnDamage(10 * health, 0);
    // Nine seconds cover the whole sequence: two of waiting, five of celebration and about one
    // more before the box.
    level.seconds(9.0);
    EXPECT_EQ(cat->health, health);
    EXPECT_FALSE(level.qm().death);
    EXPECT_FALSE(level.shown("panels/gameOverPanel"));
    EXPECT_TRUE(level.visible("panels/successBox"));
}

TEST_F(Outcome, QuestTwoSuccessPlaysTheCageSceneAndKeepsTheCubAndControls) {
    Level level({{"Tutorial", 0}});
    level.frame();
    auto& qm = level.qm();
    qm.questId = 2;
    // Set so that the reset to 0 at the end of this sequence shows too.
    QM::skip = 1;
    qm.LevelThreeSuccess();
    EXPECT_TRUE(QM::Success);
    EXPECT_FALSE(markersShown(level));
    EXPECT_FALSE(level.shown("enemycanvus"));
    EXPECT_FALSE(level.shown("SnowLeopard"));
    EXPECT_TRUE(level.shown("Cam4"));
    EXPECT_TRUE(level.shown("DummyLeoPardAttack"));
    EXPECT_TRUE(level.at("Cage").getComponent<engine::Animator>()->enabled());
    auto* walk = level.at("DeathBear").getComponent<game::BearWalkScript>();
    // The steps fall at about 2, 7 and 11 seconds. Each pair of waits below ends one frame before
    // and one frame after its step, for example 31 frames (1.9375 s) and then 33 (2.0625 s) for
    // the bear's walk.
    level.seconds(1.95);
    EXPECT_FALSE(walk->enabled());
    level.seconds(0.1);
    EXPECT_TRUE(walk->enabled());
    auto* attack = level.at("DummyLeoPardAttack").getComponent<engine::Animator>();
    level.seconds(4.9);
    EXPECT_FALSE(attack->isName("Attack"));
    level.seconds(0.1);
    EXPECT_TRUE(attack->isName("Attack"));
    level.seconds(3.9);
    EXPECT_FALSE(level.shown("panels/successBox"));
    level.seconds(0.1);
    EXPECT_TRUE(level.shown("panels/successBox"));
    EXPECT_EQ(QM::skip, 0);
    // This sequence ends without the turning camera of the ordinary success.
    EXPECT_FALSE(qm.celebrate);
    EXPECT_TRUE(level.at("SnowLeopard").getComponent<game::PlayerInputControllerC>()->enabled());
}

TEST_F(Outcome, SleepSuccessShowsTheBoxAtOnce) {
    Level level({{"Tutorial", 0}});
    level.frame();
    QM::skip = 2;
    level.qm().SleepLevelSuccess();
    EXPECT_TRUE(level.shown("panels/successBox"));
    EXPECT_FALSE(markersShown(level));
    // Unlike the other successes, this one leaves the failure count and the Success flag alone and
    // keeps the canvas shown.
    EXPECT_EQ(QM::skip, 2);
    EXPECT_FALSE(QM::Success);
    EXPECT_TRUE(level.shown("canvas"));
}

TEST_F(Outcome, GameOverTwiceShowsThePanelTheThirdTimeTheSkipOffer) {
    // Each failure gets its own level, as a reload would give it. The count carries over because
    // the fixture restores it after resetting the other class-wide fields.
    for (int failure = 1; failure <= 3; ++failure) {
        SCOPED_TRACE("failure " + std::to_string(failure));
        Level level({{"Tutorial", 1}, {"Quest", 6}});
        level.frame();
        engine::LogCapture log;
        level.qm().GameOver();
        // Cleared first, then set again by hiding the interface, which game over does after.
        EXPECT_TRUE(QM::questmain);
        EXPECT_TRUE(level.qm().death);
        EXPECT_TRUE(log.contains("Game Over Called"));
        // Quest 6 is reported as level 7, to both kinds of event.
        EXPECT_TRUE(hasEvent(level, "custom", "Story_Mode_Level", "Failed", 7));
        EXPECT_TRUE(hasEvent(level, "service", "Level_Failed", "Story_Mode_Level", 7));
        EXPECT_FALSE(markersShown(level));
        EXPECT_FALSE(level.shown("enemycanvus"));
        EXPECT_FALSE(level.shown("CFPP"));
        EXPECT_FALSE(level.shown("SnowLeopard/Arrow"));
        if (failure < 3) {
            EXPECT_EQ(QM::skip, failure);
            EXPECT_TRUE(level.shown("panels/gameOverPanel"));
            EXPECT_EQ(level.ads.banners, 1);
            EXPECT_FALSE(log.contains("Skip"));
        } else {
            EXPECT_TRUE(log.contains("Skip"));
            EXPECT_FALSE(level.shown("panels/gameOverPanel"));
            // 7 frames (0.4375 s) are too few and 2 more (0.5625 s) are enough, so the offer waits
            // half a second. The count stays at 3 until the window appears and is cleared along
            // with it.
            level.seconds(0.45);
            EXPECT_FALSE(level.shown("panels/SkipWindow"));
            EXPECT_EQ(QM::skip, 3);
            level.seconds(0.1);
            EXPECT_TRUE(level.shown("panels/SkipWindow"));
            EXPECT_EQ(QM::skip, 0);
        }
    }
}

TEST_F(Outcome, DecliningTheSkipShowsTheEndPanel) {
    Level level({{"Tutorial", 1}, {"Quest", 6}});
    level.frame();
    // Opened by hand, which saves failing three times to reach the offer.
    level.at("panels/SkipWindow").setActive(true);
    level.qm().NOSkip();
    EXPECT_FALSE(level.shown("panels/SkipWindow"));
    EXPECT_TRUE(level.shown("panels/gameOverPanel"));
    EXPECT_EQ(level.ads.banners, 1);
}

TEST_F(Outcome, PaidSkipWaitsForTheVideoThenStoresTheNextQuestAndOpensLoading) {
    Level level({{"Tutorial", 1}, {"Quest", 6}});
    level.frame();
    level.qm().SkipLevel();
    // The request is noted in the store and one rewarded video is asked for, but the quest is not
    // moved yet.
    EXPECT_EQ(level.store.getInt("Skip"), 1);
    EXPECT_EQ(level.ads.rewarded, 1);
    level.frames(3);
    EXPECT_EQ(level.store.getInt("Quest"), 6) << "nothing happens until the video completes";
    // Stands for the completed video. It only sets YesSkip in the store; the driver acts on that
    // in its next frame, clearing it so that one video skips one quest.
    game::onRewardedVideoCompleted(level.store);
    EXPECT_EQ(level.store.getInt("YesSkip"), 1);
    EXPECT_EQ(level.store.getInt("WatchYes"), 0);
    level.frame();
    EXPECT_EQ(level.store.getInt("YesSkip"), 0);
    EXPECT_EQ(level.store.getInt("Quest"), 7);
    EXPECT_EQ(level.scene(), "Loading");
}

TEST_F(Outcome, SkipIsCarriedOutWhileNoQuestIsActive) {
    // No quest number is stored, so the skip counts on from quest 0 and stores 1.
    Level level({{"Tutorial", 0}, {"YesSkip", 1}});
    level.frame();
    EXPECT_EQ(level.store.getInt("Quest"), 1);
    EXPECT_EQ(level.scene(), "Loading");
}

TEST_F(Outcome, NextQuestClearsTheIconsStoresTheQuestAndReloadsTheLevel) {
    Level level({{"Tutorial", 1}, {"Quest", 6}});
    level.frame();
    auto& qm = level.qm();
    auto* progress = level.world().findObjectOfType<game::QuestProgress>(true);
    // Moved off its starting value, like the two fields below, so that startNext can be seen to
    // restore it.
    progress->goToArea = false;
    qm.pivotPoint = 3.0f;
    qm.time = 40.0;
    qm.startNext();
    EXPECT_EQ(level.store.getInt("Quest"), 7);
    EXPECT_EQ(qm.questId, 7);
    EXPECT_FLOAT_EQ(qm.pivotPoint, 190.13f);
    EXPECT_EQ(qm.time, 100.0);
    EXPECT_TRUE(progress->goToArea);
    // The new quest's own icons are shown by its setup; every other icon is hidden and blank.
    EXPECT_FALSE(level.shown("canvas/panel/Wolf"));
    EXPECT_EQ(level.text("canvas/panel/Wolf"), "");
    EXPECT_TRUE(level.shown("canvas/panel/Boar"));
    // The reload is carried out in the following frames, not inside startNext.
    level.frames(2);
    EXPECT_EQ(level.scene(), "MainScene");
    EXPECT_EQ(level.qm().questId, 7) << "the reloaded level starts the stored quest";
    // The old driver went with the old scene, so only its address is used here.
    EXPECT_NE(&level.qm(), &qm);
}

TEST_F(Outcome, PastTheLastQuestTheGameIsComplete) {
    Level level({{"Tutorial", 1}, {"Quest", 18}});
    level.frame();
    // Moves from 18 to 19, the first number without an entry in the quest table.
    level.qm().startNext();
    level.frames(2);
    auto& qm = level.qm();
    EXPECT_EQ(qm.questId, 19);
    EXPECT_FALSE(qm.startQuest);
    EXPECT_EQ(level.text("panels/gameOverPanel"), "Game Completed !");
    auto* clips = level.at("panels/gameOverPanel").getComponent<engine::Animation>();
    EXPECT_TRUE(clips->isPlaying("GameOver_Open"));
    // The second text comes about three seconds after the first, and the panel starts to close
    // some two seconds after that.
    level.seconds(2.9);
    EXPECT_EQ(level.text("panels/gameOverPanel"), "Game Completed !");
    level.seconds(0.2);
    EXPECT_EQ(level.text("panels/gameOverPanel"), "FROM NOW, HORSE RULES !");
    EXPECT_FALSE(level.shown("canvas/panel"));
    level.seconds(1.8);
    EXPECT_FALSE(clips->isPlaying("GameOver_Close"));
    level.seconds(0.2);
    EXPECT_TRUE(clips->isPlaying("GameOver_Close"));
    EXPECT_EQ(level.scene(), "MainScene");
}

TEST_F(Outcome, FreeRoamNeverMovesTheCareerPosition) {
    {
        // The two levels have separate scopes so that the first is torn down, and the class-wide
        // fields reset, before the second starts.
        Level level({{"Tutorial", 1}, {"FreeMode", 1}, {"Quest", 5}});
        level.frame();
        level.qm().startNext();
        EXPECT_EQ(level.store.getInt("Quest"), 5);
        level.frames(2);
        // Free roam plays quest 18 whatever the store says, while the stored 5 remains the career
        // position.
        EXPECT_EQ(level.qm().questId, 18);
        level.qm().Skippp();
        EXPECT_EQ(level.store.getInt("Quest"), 5);
    }
    {
        Level level({{"Tutorial", 1}, {"FreeMode", 1}, {"Quest", 5}, {"YesSkip", 1}});
        level.frame();
        EXPECT_EQ(level.store.getInt("Quest"), 5);
        // The skip flag is used up and the level is left, yet the stored quest does not advance.
        EXPECT_EQ(level.store.getInt("YesSkip"), 0);
        EXPECT_EQ(level.scene(), "Loading");
    }
}

TEST_F(Outcome, QuestNumbersWithoutAnEntryRunTheGameCompleteSequence) {
    // 19 is the first number past the table. The others try both signs and both ends of int, where
    // a missing range check or a plain increment would go wrong.
    for (int quest : {19, 20, 1000, INT_MAX, -1, -5, INT_MIN}) {
        SCOPED_TRACE(quest);
        // Declared before the level, so that what is logged while the level is being built is
        // caught as well.
        engine::LogCapture log;
        Level level({{"Tutorial", 1}, {"Quest", quest}});
        level.frame();
        EXPECT_TRUE(log.contains("No further quests are added !"));
        EXPECT_EQ(level.text("panels/gameOverPanel"), "Game Completed !");
        EXPECT_FALSE(level.qm().startQuest);
        level.seconds(3.1);
        EXPECT_EQ(level.text("panels/gameOverPanel"), "FROM NOW, HORSE RULES !");
        // Moving on from the last possible number stays there.
        level.qm().startNext();
        if (quest == INT_MAX) {
            EXPECT_EQ(level.store.getInt("Quest"), INT_MAX);
        }
        level.frames(2);
    }
}

TEST_F(Outcome, AMissingReferenceEndsOnlyTheCallbackThatUsesIt) {
    engine::LogCapture log;
    // Removes one field from the driver's component in the level's JSON before the fixture writes
    // the scene, leaving every other reference in place.
    Level level({{"Tutorial", 1}, {"Quest", 5}}, [](nlohmann::json& scene) {
        for (auto& o : scene["objects"]) {
            if (o["name"] == "GameManager") {
                for (auto& c : o["components"]) {
                    if (c["type"] == "QuestManager") {
                        c.erase("zonePositions");
                    }
                }
            }
        }
    });
    ASSERT_TRUE(level.loaded);
    level.frame();
    // Exactly one message is expected: the failed setup must not be tried again in each frame.
    EXPECT_EQ(log.count("GameManager: QuestManager: zonePositions[14] is not assigned"), 1u);
    // The setup stopped at the start position: the groups are shown, the opening never ran.
    EXPECT_TRUE(level.shown("zone4enemies"));
    EXPECT_FALSE(level.shown("randomObjects/HuntersCamp"));
    EXPECT_FALSE(level.qm().startQuest);
    // The next frames run as usual.
    level.qm().target = std::make_shared<std::vector<std::string>>();
    // With both lists empty, 0 of 0 objectives are open, so the tally completes if the driver's
    // frame callback still runs after the failed setup.
    level.qm().Amount = std::make_shared<std::vector<int>>();
    level.qm().startQuest = true;
    level.frames(3);
    EXPECT_TRUE(QM::Success);
}
