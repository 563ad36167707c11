// The shipped level scene walked through every quest's level start: the groups shown, where the
// player starts, the props and the openings.
#include "engine/runtime/terrain.h"
#include "engine/ui/widgets.h"
#include "game/combat/status_c.h"
#include "game/hud/minimap_mark.h"
#include "game/player/ai_friend_c.h"
#include "game/quest/starter_settings.h"
#include "level_fixture.h"

#include <gtest/gtest.h>
#include <set>

using quest_test::Level;

namespace {

// What one quest's level start must leave behind, as expectRow checks it. The rows are filled by
// position, so a field added or moved here shifts the values in each of them, and neighbouring
// bools would swap meaning without a compile error.
struct Row {
    int quest;
    std::set<std::string> groups; // hostile groups shown after the level start
    int start;                    // zonePositions element the player stands on, -1: not moved
    bool rotation;                // the start's rotation copied too
    bool arrow, panel;
    int targetPoint;   // points element the marker moved to, -1: left where it was
    bool markerShown;  // marker shown at once
    bool prop1, prop2; // randomObjects 1 shown, randomObjects 2 still shown
    bool trigger;      // PointToTrigger 0 shown
    bool family;       // mate following, second den shown, randomObjects 3 hidden
    int openings;      // sequences the level start leaves running
};

// The rows stand in quest order, so the index equals the quest number; the free mode test relies
// on that with rows()[18]. Reading row 5: zone4enemies alone is shown, the player stands on
// ZonePos14 and takes its rotation, arrow and panel are off, the marker stays put and hidden, both
// props are shown, the trigger and the family are off, and one sequence is running.
const std::vector<Row>& rows() {
    static const std::vector<Row> r = {
        {0, {}, -1, false, true, false, 0, false, false, true, false, false, 1},
        {1, {}, 0, false, false, false, -1, false, false, true, false, false, 1},
        {2, {"Level3Zone"}, 11, false, false, true, -1, false, false, true, false, false, 1},
        {3, {}, 1, false, true, false, 1, true, true, true, false, false, 1},
        {4, {"zone1enemies"}, 0, false, false, true, -1, false, false, true, false, false, 1},
        {5, {"zone4enemies"}, 14, true, false, false, -1, false, true, true, false, false, 1},
        {6, {"zone5enemies"}, 13, true, false, false, -1, false, true, true, false, false, 1},
        {7, {"zone6enemies"}, 3, false, false, false, -1, false, true, true, false, false, 1},
        {8, {"zone7enemies"}, 10, false, true, false, 2, true, true, true, false, false, 1},
        {9,
         {"zone7enemies", "zone8enemies"},
         4,
         false,
         false,
         false,
         -1,
         false,
         true,
         true,
         false,
         false,
         1},
        {10,
         {"zone7enemies", "zone9enemies"},
         12,
         false,
         false,
         false,
         -1,
         false,
         true,
         true,
         false,
         false,
         1},
        {11,
         {"zone7enemies", "zone10enemies"},
         5,
         false,
         false,
         false,
         -1,
         false,
         true,
         false,
         false,
         false,
         1},
        {12,
         {"zone7enemies", "zone10enemies"},
         5,
         false,
         false,
         false,
         -1,
         false,
         true,
         false,
         true,
         false,
         2},
        {13,
         {"zone7enemies", "zone10enemies"},
         6,
         false,
         false,
         false,
         -1,
         false,
         true,
         false,
         false,
         true,
         2},
        {14, {"zone12enemies"}, 5, false, false, false, -1, false, true, false, false, true, 3},
        {15, {}, 7, false, false, false, -1, false, true, false, false, true, 3},
        {16, {"zone13enemies"}, 9, false, false, false, -1, false, true, false, false, true, 3},
        {17, {"zone14enemies"}, 8, false, false, false, -1, false, true, false, false, true, 3},
        {18,
         {"zone7enemies", "zone10enemies", "freeQuestenemies"},
         -1,
         false,
         false,
         false,
         -1,
         false,
         true,
         false,
         false,
         true,
         3},
        // No table entry: two cutscene waits and the game-complete sequence.
        {19,
         {"zone7enemies", "zone10enemies"},
         -1,
         false,
         false,
         false,
         -1,
         false,
         true,
         false,
         false,
         true,
         3},
    };
    return r;
}

// The groups whose visibility is checked for each quest, sixteen names in all. Those a row does
// not list must be hidden, so a group missing here could be shown by mistake without any row
// noticing.
const std::vector<std::string>& allGroups() {
    static const std::vector<std::string> g = [] {
        std::vector<std::string> out;
        for (int i = 1; i <= 14; ++i) {
            out.push_back("zone" + std::to_string(i) + "enemies");
        }
        out.push_back("freeQuestenemies");
        out.push_back("Level3Zone");
        return out;
    }();
    return g;
}

// Positions count as equal when they are less than a thousandth of a unit apart, which absorbs
// float rounding.
bool same(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(a - b) < 1e-3f;
}
// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so 0.9999 accepts a
// difference of about 1.6 degrees.
bool same(const engine::Quat& a, const engine::Quat& b) {
    return std::abs(glm::dot(a, b)) > 0.9999f;
}

// Where the player and the marker stand in the scene before any quest is set up.
struct Authored {
    // Held by value, since the level they are read from is gone by the time they are compared.
    engine::Vec3 player, marker;
    engine::Quat facing;
};
// With the tutorial not done no quest is set up, so this level still has the player and the marker
// where the scene puts them.
Authored authored() {
    Level level({{"Tutorial", 0}});
    return {level.at("SnowLeopard").transform().position(),
            level.at("TargetPoint").transform().position(),
            level.at("SnowLeopard").transform().rotation()};
}

// Compares a level that has run its first frame with its row. The scene's own placement is passed
// in because "not moved" can only be judged against it.
void expectRow(Level& level, const Row& row, const Authored& before) {
    auto& qm = level.qm();
    for (const auto& g : allGroups()) {
        // Checked in both directions: a listed group must be shown and an unlisted one must not.
        EXPECT_EQ(level.shown(g), row.groups.count(g) == 1) << g;
    }
    auto& player = level.at("SnowLeopard").transform();
    if (row.start < 0) {
        EXPECT_TRUE(same(player.position(), before.player));
    } else {
        auto& from = level.at("zonePositions/ZonePos" + std::to_string(row.start)).transform();
        EXPECT_TRUE(same(player.position(), from.position())) << "start " << row.start;
        // Without the rotation flag the player is moved but must keep the facing it had in the
        // scene.
        EXPECT_TRUE(same(player.rotation(), row.rotation ? from.rotation() : before.facing));
        if (row.rotation) {
            // Guards the check above: if the start place faced the same way as the animal, a
            // rotation that was never copied would go unnoticed.
            EXPECT_FALSE(same(from.rotation(), before.facing)) << "the start must turn the animal";
        }
    }
    EXPECT_EQ(level.shown("SnowLeopard/Arrow"), row.arrow);
    // The opening hides the HUD at once; a panel shown for the quest is marked to come back.
    EXPECT_EQ(!level.at("canvas/panel").getComponent<engine::Image>()->enabled(), row.panel);
    auto& marker = level.at("TargetPoint");
    // Moving and showing the marker are separate: quest 0 moves it to Point0 but leaves it hidden,
    // while quest 3 moves it to Point1 and shows it.
    EXPECT_EQ(marker.activeSelf(), row.markerShown);
    EXPECT_TRUE(same(
        marker.transform().position(),
        row.targetPoint < 0
            ? before.marker
            : level.at("points/Point" + std::to_string(row.targetPoint)).transform().position()));
    EXPECT_EQ(level.shown("randomObjects/HuntersCamp"), row.prop1);
    EXPECT_EQ(level.shown("randomObjects/RockSlide"), row.prop2);
    EXPECT_EQ(level.shown("PointToTrigger/TriggerPoint0"), row.trigger);
    // The family flag drives several objects together, and this one the opposite way: the rocks go
    // when the mate and the second den appear.
    EXPECT_EQ(level.shown("randomObjects/DenRocks"), !row.family);
    EXPECT_EQ(level.shown("Mate"), row.family);
    EXPECT_EQ(level.shown("Home2"), row.family);
    if (row.family) {
        auto* mate = level.at("Mate").getComponent<game::AIfriendC>();
        // Being visible is not enough; the mate must be bound to this level's own player object
        // and be allowed to follow it.
        EXPECT_EQ(mate->master.get(), &level.at("SnowLeopard"));
        EXPECT_TRUE(mate->allowFollowing);
    }
    // Counted straight after the first frame, while the waits are still running. Letting more time
    // pass before this call would let sequences end and lower the number.
    EXPECT_EQ(qm.runningCoroutines(), static_cast<std::size_t>(row.openings));
    // Quest 2 is the exception here: the player carries the tag "Player" there and "Dragable" in
    // the other quests.
    EXPECT_EQ(level.at("SnowLeopard").tag(), row.quest == 2 ? "Player" : "Dragable");
}

} // namespace

TEST(QuestTable, EveryQuestStartsWithItsGroupsStartAndProps) {
    const Authored before = authored();
    for (const Row& row : rows()) {
        SCOPED_TRACE("quest " + std::to_string(row.quest));
        // A fresh level for each quest, so that nothing shown or moved for one quest can leak into
        // the next row's checks.
        Level level({{"Tutorial", 1}, {"Quest", row.quest}});
        ASSERT_TRUE(level.loaded);
        level.frame();
        auto& qm = level.qm();
        EXPECT_EQ(qm.questId, row.quest);
        // Quests 0 to 18 have table entries. Quest 19 is past the end: its groups and props are
        // still set up, but no quest is started and there are no targets to compare.
        if (row.quest <= 18) {
            EXPECT_TRUE(qm.startQuest);
            EXPECT_EQ(qm.target.get(), level.quests().targets.get()) << "shared, not copied";
            EXPECT_EQ(qm.Amount.get(), level.quests().Amount.get());
            const auto& entry = level.quests().allQuests[static_cast<std::size_t>(row.quest)];
            // The size must match before the loop, which indexes the manager's list by the entry's
            // length.
            ASSERT_EQ(qm.target->size(), entry.targets.size());
            for (std::size_t i = 0; i < entry.targets.size(); ++i) {
                // Target and amount sit in two parallel lists, so index i in both must come from
                // the same entry.
                EXPECT_EQ((*qm.target)[i], entry.targets[i].target);
                EXPECT_EQ((*qm.Amount)[i], entry.targets[i].amount);
            }
        } else {
            EXPECT_FALSE(qm.startQuest);
        }
        expectRow(level, row, before);
    }
}

// The free mode flag wins over the stored quest: 5 is stored, yet quest 18 is set up.
TEST(QuestTable, FreeModeAlwaysSetsUpTheFreeRoamQuest) {
    const Authored before = authored();
    Level level({{"Tutorial", 1}, {"FreeMode", 1}, {"Quest", 5}});
    level.frame();
    EXPECT_EQ(level.qm().questId, 18);
    expectRow(level, rows()[18], before);
    // Asking for another quest in free mode must change nothing. Quest 3 would have put the player
    // on ZonePos1, so an unchanged position shows that its set-up did not run.
    level.qm().getQuest(3);
    EXPECT_EQ(level.qm().questId, 18);
    EXPECT_TRUE(same(level.at("SnowLeopard").transform().position(), before.player));
    // The stored quest survives free mode, so normal play can resume at 5.
    EXPECT_EQ(level.store.getInt("Quest"), 5);
}

TEST(QuestTable, QuestSpecificGroupChildrenAndFood) {
    {
        Level level({{"Tutorial", 1}, {"Quest", 1}});
        level.frame();
        EXPECT_TRUE(level.qm().getComponent<game::StarterSettings>()->enabled());
        // The first frame leaves the starter component enabled; the mushrooms are counted after
        // one more frame.
        level.frame();
        int mushrooms = 0;
        for (auto* root : level.world().roots()) {
            // The comparison adds 1 for a match and 0 otherwise. The expected seven equals the
            // number of food points, Food0 to Food6.
            mushrooms += root->name() == "Mushroom(Clone)";
        }
        EXPECT_EQ(mushrooms, 7);
        // Each at a food point.
        EXPECT_TRUE(same(level.world().find("Mushroom(Clone)")->transform().position(),
                         level.at("FoodPoints/Food0").transform().position()));
    }
    {
        Level level({{"Tutorial", 1}, {"Quest", 12}});
        level.frame();
        auto& zone10 = level.at("zone10enemies").transform();
        // The group itself is shown in quest 12, so the children's own flags are read: the first
        // is held back while the second is out.
        EXPECT_FALSE(zone10.child(0).gameObject().activeSelf());
        EXPECT_TRUE(zone10.child(1).gameObject().activeSelf());
    }
    {
        Level level({{"Tutorial", 1}, {"Quest", 13}});
        level.frame();
        auto& zone10 = level.at("zone10enemies").transform();
        // In quest 13 that first child is shown, but its first four children are hidden one by
        // one.
        auto& pack = zone10.child(0);
        EXPECT_TRUE(pack.gameObject().activeSelf());
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FALSE(pack.child(i).gameObject().activeSelf()) << i;
        }
        EXPECT_FALSE(level.shown("zone11enemies"));
        // This child's map mark is switched off through its component, separately from whether the
        // object is shown.
        EXPECT_FALSE(zone10.child(20).gameObject().getComponent<game::MinimapItem>()->enabled());
    }
}

// Quest 7 is stored, but until the tutorial is done it is ignored: the number stays 0, nothing is
// started and the tutorial panel is up.
TEST(QuestTable, WithoutTheTutorialNoQuestIsSetUp) {
    Level level({{"Tutorial", 0}, {"Quest", 7}});
    level.frame();
    EXPECT_EQ(level.qm().questId, 0);
    EXPECT_FALSE(level.qm().startQuest);
    EXPECT_TRUE(level.shown("TutorialCanvas/tutorialPanel"));
    EXPECT_FALSE(level.shown("ArrowTiger"));
}

TEST(QuestTable, QuestZeroShowsTheTruck) {
    Level level({{"Tutorial", 1}, {"Quest", 0}});
    level.frame();
    EXPECT_TRUE(level.shown("Truck"));
    EXPECT_FALSE(level.shown("ArrowTiger"));
}

// Quest 14 leaves three sequences running, and this test follows their waits by the clock,
// checking just before and just after each moment the box should open.
TEST(QuestTable, StatementOpensAtTheEndOfEachCutsceneWait) {
    Level level({{"Tutorial", 1}, {"Quest", 14}});
    level.frame();
    EXPECT_FALSE(level.shown("canvas/infoBox"));
    EXPECT_TRUE(level.shown("CutSceneCam"));
    // The first wait is bracketed between 3.9 and 4.1 seconds, so the box must open at about four.
    level.seconds(3.9);
    EXPECT_FALSE(level.shown("canvas/infoBox"));
    level.seconds(0.2);
    EXPECT_TRUE(level.shown("canvas/infoBox"));
    // Closed by the player, then opened again by the two 6-second waits.
    level.at("canvas/infoBox").setActive(false);
    // The time adds up to 5.95 seconds here and 6.15 after the next step, which brackets the end
    // of the six-second waits.
    level.seconds(1.85);
    EXPECT_FALSE(level.shown("canvas/infoBox"));
    level.seconds(0.2);
    EXPECT_TRUE(level.shown("canvas/infoBox"));
}

// Every hand-placed place of the level stands on dry ground, on the surface, inside the valley.
TEST(QuestTable, EveryPlaceStandsOnDryGround) {
    Level level({{"Tutorial", 1}, {"FreeMode", 1}});
    level.frame();
    auto* ground = engine::Terrain::main(level.world());
    // The checks below read the ground through this pointer, so the test cannot go on without it.
    ASSERT_NE(ground, nullptr);
    std::vector<std::string> places = {"PlayerRespawn",
                                       "Home",
                                       "Home2",
                                       "Truck",
                                       "TargetPoint",
                                       "Meat",
                                       "Cage",
                                       "randomObjects/HuntersCamp",
                                       "PointToTrigger/TriggerPoint0"};
    // ZonePos0 to ZonePos14; the highest, 14, is where quest 5 starts. A place added to the scene
    // has to be counted here to be checked.
    for (int i = 0; i < 15; ++i) {
        places.push_back("zonePositions/ZonePos" + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i) {
        places.push_back("points/Point" + std::to_string(i));
    }
    for (int i = 0; i < 7; ++i) {
        places.push_back("FoodPoints/Food" + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        places.push_back("MeatTrail/MeatPlace" + std::to_string(i));
    }
    // Used for both the fixed places and the animals. It activates the object and leaves it so,
    // which is harmless as the level serves no other test.
    auto check = [&](const std::string& what, engine::GameObject& o) {
        // Hidden objects settle on the ground when first shown.
        o.setActive(true);
        // Read after the activation, since settling may change the height.
        const engine::Vec3 p = o.transform().position();
        EXPECT_FALSE(ground->isWater(p.x, p.z)) << what;
        EXPECT_NEAR(p.y, ground->heightAt(p.x, p.z), 1.0f) << what;
        // The larger of the two coordinates is tested, so the limit is a square and not a circle:
        // a place at 200, 200 passes although it lies about 283 from the centre.
        EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), 215.0f) << what;
    };
    for (const auto& path : places) {
        check(path, level.at(path));
    }
    std::vector<std::string> groups = {"freeQuestenemies", "Level3Zone", "meadowAnimals"};
    for (int i = 1; i <= 14; ++i) {
        groups.push_back("zone" + std::to_string(i) + "enemies");
    }
    for (const auto& group : groups) {
        auto& g = level.at(group);
        // The group is switched on before its children are visited, because a child under an
        // inactive parent would stay inactive in the hierarchy and not settle.
        g.setActive(true);
        // Every animal of the group, packs inside it included.
        std::vector<engine::Transform*> open = {&g.transform()};
        // Walks the group with a stack instead of recursion. A child with a StatusC is an animal:
        // it is checked and not searched further. Other children are taken as packs and pushed to
        // be opened in turn, to whatever depth they nest.
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            for (std::size_t i = 0; i < t->childCount(); ++i) {
                auto& o = t->child(i).gameObject();
                if (o.getComponent<game::StatusC>()) {
                    // The child index is part of the label because animals in a group may share a
                    // name.
                    check(group + "/" + o.name() + " " + std::to_string(i), o);
                } else if (o.name() != "target" && o.name() != "Model") {
                    // Children named "target" or "Model" are not opened, so nothing beneath them
                    // is checked.
                    open.push_back(&o.transform());
                }
            }
        }
    }
}
