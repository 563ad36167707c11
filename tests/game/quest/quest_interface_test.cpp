// Hiding and showing the level interface, the driver's small operations and the side objectives.
#include "engine/ui/widgets.h"
#include "game/combat/furious_attack.h"
#include "game/combat/status_c.h"
#include "game/player/ai_friend_c.h"
#include "game/quest/arrow.h"
#include "game/quest/collection_quest.h"
#include "game/quest/free_quests.h"
#include "game/quest/points_and_destinations.h"
#include "game/quest/teleporter_c.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

using quest_test::Level;
using QM = game::QuestManager;

namespace {

// Reads each direct child's own active flag in child order, so two snapshots can be compared index
// by index.
std::vector<bool> canvasChildren(Level& level) {
    std::vector<bool> out;
    auto& root = level.at("canvas").transform();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        out.push_back(root.child(i).gameObject().activeSelf());
    }
    return out;
}

// Looks at scene roots only and matches the whole name, so a child object is not counted and
// "Meat" does not count "Meat(Clone)". Roots already marked destroyed are left out.
int count(Level& level, const std::string& name) {
    int n = 0;
    for (auto* root : level.world().roots()) {
        n += root->name() == name && !root->destroyed();
    }
    return n;
}

} // namespace

TEST(QuestInterface, CanvasShowRestoresWhatHideHidExceptChildFifteen) {
    Level level({{"Tutorial", 0}});
    level.frame();
    auto& root = level.at("canvas").transform();
    // Children 15 and 16 are indexed below, so the canvas needs at least 17 of them.
    ASSERT_GT(root.childCount(), 16u);
    // Child 15 must start shown for its exception to be seen, and child 16 hidden so that there is
    // one child canvashide has no need to hide.
    root.child(15).gameObject().setActive(true);
    root.child(16).gameObject().setActive(false);
    const std::vector<bool> before = canvasChildren(level);
    level.qm().canvashide();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        EXPECT_FALSE(root.child(i).gameObject().activeSelf()) << i;
        auto* image = root.child(i).gameObject().getComponent<engine::Image>();
        // A disabled Image is the mark that canvashide hid this child. Child 16 was hidden already
        // and keeps its Image enabled; child 15 is hidden without the mark, which is why
        // canvasshow leaves it hidden.
        EXPECT_EQ(image->enabled(), !before[i] || i == 15) << "only what it hid is marked, " << i;
    }
    level.qm().canvasshow();
    std::vector<bool> expected = before;
    expected[15] = false;
    EXPECT_EQ(canvasChildren(level), expected);
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        EXPECT_TRUE(root.child(i).gameObject().getComponent<engine::Image>()->enabled()) << i;
    }
    // And it stays hidden after another round.
    level.qm().canvashide();
    // In this round child 15 is already hidden when canvashide runs, unlike in the first one.
    level.qm().canvasshow();
    EXPECT_EQ(canvasChildren(level), expected);
}

TEST(QuestInterface, HideAndShowTheWholeLevelInterface) {
    Level level({{"Tutorial", 1}, {"Quest", 4}});
    // 3.5 seconds are 56 frames of 1/16 second.
    level.seconds(3.5); // past the opening, which hid the interface
    level.qm().showGUI();
    EXPECT_FALSE(QM::questmain);
    EXPECT_TRUE(level.shown("CFPP"));
    EXPECT_TRUE(level.shown("canvas/Joystick1"));
    // The minimap is switched through the Canvas component of its second child, so the component's
    // enabled flag is read and not the object's active flag.
    auto* minimapLayer =
        level.at("minimap").transform().child(1).gameObject().getComponent<engine::Canvas>();
    EXPECT_TRUE(minimapLayer->enabled());
    level.qm().hideGUI();
    EXPECT_TRUE(QM::questmain);
    EXPECT_FALSE(level.shown("CFPP"));
    EXPECT_FALSE(level.shown("canvas/Joystick1"));
    EXPECT_FALSE(level.shown("canvas/AttackButton"));
    EXPECT_FALSE(minimapLayer->enabled());
    level.qm().showGUI();
    EXPECT_TRUE(level.shown("canvas/AttackButton"));
    EXPECT_TRUE(level.shown("canvas/Joystick1"));
    EXPECT_TRUE(minimapLayer->enabled());
}

TEST(QuestInterface, FamilyDoublesSecondCubAndFuriousTargets) {
    Level level({{"Tutorial", 1}, {"Quest", 9}});
    level.frame();
    auto& qm = level.qm();
    qm.enableChild1();
    EXPECT_FALSE(level.shown("Mate"));
    EXPECT_FALSE(level.shown("Cub1"));
    EXPECT_TRUE(level.shown("MateDouble"));
    EXPECT_TRUE(level.shown("Cub1Double"));
    qm.enableChild2();
    EXPECT_TRUE(level.shown("Cub2"));
    EXPECT_TRUE(level.at("Cub2").getComponent<game::AIfriendC>()->allowFollowing);
    qm.startFuriousAttack();
    auto* furious = level.at("SnowLeopard").getComponent<game::FuriousAttack>();
    EXPECT_TRUE(furious->enableAttack);
    // The attack must take in as many enemies as carry the tag at this moment. The list is then
    // checked for being empty before its front is used.
    EXPECT_EQ(furious->Enemies.size(), level.world().findWithTag("Enemy").size());
    ASSERT_FALSE(furious->Enemies.empty());
    EXPECT_TRUE(furious->Enemies.front()->transform().find("target")->gameObject().activeSelf());
    qm.ButtonClickSound();
}

TEST(SideObjectives, MeatTrailPlacesTheNextPieceAndPointsTheArrow) {
    Level level({{"Tutorial", 1}, {"Quest", 8}});
    level.frame();
    auto& trail = *level.qm().getComponent<game::CollectionQuest>();
    auto* arrow = level.at("SnowLeopard/Arrow").getComponent<game::arrow>();
    const std::size_t places = trail.positions.size();
    ASSERT_EQ(places, 4u);
    for (std::size_t i = 0; i < places + 2; ++i) {
        // Reports the scene's own piece as eaten while it is still there. Both arms of the
        // conditional must have the same type, hence void().
        level.world().find("Meat") ? level.qm().consumed("Meat") : void();
        // The first piece comes with the scene; the later ones are copies placed by the trail and
        // carry the "(Clone)" name.
        auto* meat = level.world().find(i == 0 ? "Meat" : "Meat(Clone)");
        ASSERT_NE(meat, nullptr) << i;
        trail.gotOne(meat);
        level.frame();
        // With four places, i = 0 gives 1 and i = 3 gives 4. At i = 4 the minimum holds it at 4:
        // the last pickup places nothing and the arrow stays on the last position.
        const std::size_t placed = std::min(i + 1, places);
        EXPECT_EQ(trail.counter, static_cast<int>(placed));
        EXPECT_EQ(count(level, "Meat(Clone)"), i < places ? 1 : 0) << i;
        EXPECT_EQ(arrow->target.get(), trail.positions[placed - 1].get());
        if (i < places) {
            EXPECT_LT(glm::length(level.world().find("Meat(Clone)")->transform().position() -
                                  trail.positions[i]->transform().position()),
                      1e-3f);
        } else {
            // At i = 4 no piece is left to find, so another round would fail on the null check.
            break;
        }
    }
}

TEST(SideObjectives, MeatTrailStartAndAnEmptyTrail) {
    Level level({{"Tutorial", 1}, {"Quest", 8}});
    level.frame();
    auto& trail = *level.qm().getComponent<game::CollectionQuest>();
    trail.StartQuest();
    // Seconds are rounded to whole frames: 0.9 gives 14 frames (0.875 s) and the further 0.2 gives
    // 3, ending at 1.0625 s. The first piece must therefore appear at about one second.
    level.seconds(0.9);
    EXPECT_EQ(count(level, "Meat(Clone)"), 0);
    level.seconds(0.2);
    EXPECT_EQ(count(level, "Meat(Clone)"), 1);
    EXPECT_EQ(trail.counter, 1);
    // With no positions, picking up a piece still removes it, but neither places another nor
    // raises the counter.
    trail.positions.clear();
    trail.counter = 0;
    trail.gotOne(level.world().find("Meat(Clone)"));
    level.frame();
    EXPECT_EQ(count(level, "Meat(Clone)"), 0);
    EXPECT_EQ(trail.counter, 0);
}

TEST(SideObjectives, TriggerPointInQuestTwelveStoresQuestThirteenAndOpensTheStory) {
    // Quest 12 moves the story on. Quest 5 is the contrast: it also leaves the level, but the
    // stored quest number must not change.
    for (int quest : {12, 5}) {
        SCOPED_TRACE(quest);
        Level level({{"Tutorial", 1}, {"Quest", quest}});
        level.frame();
        level.qm().getComponent<game::PointsAndDestinations>()->Action();
        // The two waits, 14 and then 3 frames, bracket a delay of one second, after which the
        // level's animal is gone because the scene has been left.
        level.seconds(0.9);
        EXPECT_NE(level.world().findIncludingHidden("SnowLeopard"), nullptr);
        level.seconds(0.2);
        EXPECT_EQ(level.world().findIncludingHidden("SnowLeopard"), nullptr);
        EXPECT_EQ(level.store.getInt("Quest"), quest == 12 ? 13 : quest);
        EXPECT_EQ(level.store.getString("Scene"), quest == 12 ? "CutScene" : "");
    }
}

TEST(SideObjectives, OnlyTheActiveArrowIsRedirected) {
    Level level({{"Tutorial", 1}, {"Quest", 3}});
    level.frame();
    auto* other = level.at("GoldLeopard/Arrow").getComponent<game::arrow>();
    // Kept from before the call, so that the other animal's arrow is compared with its own earlier
    // target.
    const auto* before = other->target.get();
    level.qm().setArrowDirection(level.at("points/Point2").transform());
    EXPECT_EQ(level.at("SnowLeopard/Arrow").getComponent<game::arrow>()->target.get(),
              &level.at("points/Point2"));
    EXPECT_EQ(other->target.get(), before);
}

TEST(SideObjectives, FreeNoticeAndTeleporter) {
    Level level({{"Tutorial", 1}, {"Quest", 4}});
    level.frame();
    auto* notes = level.at("canvas").getComponent<game::FreeQuests>();
    // Number 3 must not produce the text that number 4 does, which ties the notice to the number
    // passed in.
    notes->StartFreeQuest(3);
    EXPECT_NE(level.text("canvas/Notifier"), "Go Sleep to get Baby Wolf");
    notes->StartFreeQuest(4);
    EXPECT_EQ(level.text("canvas/Notifier"), "Go Sleep to get Baby Wolf");
}

TEST(SideObjectives, TeleporterTakesOnlyThePlayer) {
    Level level({{"Tutorial", 0}});
    level.frame();
    auto& gate = level.world().createObject("Gate").addComponent<game::TeleporterC>();
    EXPECT_EQ(gate.teleportToMap, "Level1");
    // Points the gate at the small scene the fixture writes, so that the load can finish.
    gate.teleportToMap = "Loading";
    gate.entered(level.at("Mate")); // an ally does not travel
    level.frame();
    EXPECT_EQ(level.scene(), "MainScene");
    auto* stats = level.at("SnowLeopard").getComponent<game::StatusC>();
    gate.entered(level.at("SnowLeopard"));
    // The spawn point is set during the call itself, while the scene changes only in the next
    // frame. It is read before that frame because the load replaces the objects of this scene.
    EXPECT_EQ(stats->spawnPointName, "PlayerSpawn1");
    level.frame();
    EXPECT_EQ(level.scene(), "Loading");
}
