/*
 * Plays fights in the real CombatArena and MainScene without a window's input, to check that
 * combat, navigation, physics and the game-over flow work together. The fixture builds a Runtime
 * and loads the scene, and a test asserts the loaded flag before touching any object. Time moves
 * only through seconds(), which steps fixed frames and can tap a key on each. Tests then read the
 * animals' and the cat's components, or deal damage directly where the fight itself is not the
 * point.
 */
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "game/combat/status_c.h"
#include "game/creatures/ai_set_c.h"
#include "game/creatures/weak_ai.h"
#include "game/player/attack_trigger_c.h"
#include "game/player/dogsactive.h"
#include "game/quest/teleporter_c.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// The fighting ground as shipped: the real templates, terrain, navigation and physics.
struct Arena : testing::Test {
    static constexpr float kFrame = 1.0f / 30.0f;
    // The runtime keeps using the store through a pointer, so the store is declared first and
    // destroyed last.
    MemorySettingsStore store;
    std::unique_ptr<Runtime> runtime;

    Arena() {
        store.setInt("Tutorial", 1); // a fight, not the first lesson
        RuntimeOptions options;
        options.settings = &store;
        runtime = std::make_unique<Runtime>(options);
        // The seed is set before the scene loads, so random draws made during loading repeat from
        // run to run too.
        runtime->world().random().reseed(5);
        // The result is stored because a fatal assertion cannot be used in a constructor; the
        // tests assert it instead.
        loaded = runtime->scenes().loadNow("CombatArena");
    }
    bool loaded = false;
    World& world() { return runtime->world(); }
    // The cat is looked up by name on each call, so after a restart this gives the new one. The
    // scene must be loaded, since the result is dereferenced.
    GameObject& cat() { return *world().find("SnowLeopard"); }
    // Time is rounded to whole frames: 0.2 s gives 6 and 0.5 s gives 15. A key is pressed by the
    // feed and released after each frame, so each frame gets a new press and not one long hold.
    void seconds(double s, const char* key = nullptr) {
        if (key) {
            runtime->setInputFeed([key](Input& input) { input.pressKey(key); });
        }
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) {
            runtime->frame(kFrame);
            if (key) {
                runtime->input().releaseKey(key);
            }
        }
        // This also removes a feed that the test installed itself, so such a feed lasts for one
        // call.
        runtime->setInputFeed(nullptr);
    }
    // Names must match exactly, and the result is null when no enemy has the name.
    GameObject* nearest(const std::string& name) {
        GameObject* best = nullptr;
        for (auto* o : world().findWithTag("Enemy")) {
            if (o->name() == name &&
                (!best ||
                 glm::length(o->transform().position() - cat().transform().position()) <
                     glm::length(best->transform().position() - cat().transform().position()))) {
                best = o;
            }
        }
        return best;
    }
};

TEST_F(Arena, AWolfCloseInStrikesTheCatThroughItsStatistics) {
    ASSERT_TRUE(loaded);
    auto* wolf = nearest("Wolf");
    ASSERT_NE(wolf, nullptr);
    auto& stats = *cat().getComponent<game::StatusC>();
    const int before = stats.health;
    seconds(6.0);
    auto* ai = wolf->getComponent<game::AIsetC>();
    EXPECT_EQ(ai->followTarget.get(), &cat());
    EXPECT_LT(stats.health, before) << "the wolf's bites landed";
    EXPECT_LT(glm::length(wolf->transform().position() - cat().transform().position()), 4.0f);
}

TEST_F(Arena, TheCatsBitesHurtTheWolfAndTheRoarHealsAndShields) {
    ASSERT_TRUE(loaded);
    seconds(3.0);
    auto* wolf = nearest("Wolf");
    ASSERT_NE(wolf, nullptr);
    auto& wolfStats = *wolf->getComponent<game::StatusC>();
    // Face the wolf and bite until it has been hurt.
    auto face = [&] {
        // Height is left out of the direction so the cat turns without tilting up or down.
        const Vec3 d = wolf->transform().position() - cat().transform().position();
        cat().transform().setRotation(lookRotation(glm::normalize(Vec3(d.x, 0, d.z))));
    };
    // There are at most twelve attempts of 0.4 s, ending at the first wound. The cat turns again
    // before each one, because the wolf keeps moving.
    for (int i = 0; i < 12 && wolfStats.health == wolfStats.maxHealth; ++i) {
        face();
        seconds(0.4, "Left Ctrl");
    }
    EXPECT_LT(wolfStats.health, wolfStats.maxHealth);
    auto& stats = *cat().getComponent<game::StatusC>();
    stats.health = 50;
    // Held until the cast is under way (a bite's lockout or a knock-back may come first).
    auto& attack = *cat().getComponent<game::AttackTriggerC>();
    seconds(1.5);
    ASSERT_FALSE(attack.isCasting);
    // Stepping one frame at a time stops the key presses as soon as the cast begins. The limit of
    // 60 frames allows 2 s.
    for (int i = 0; i < 60 && !attack.isCasting; ++i) {
        seconds(kFrame, "E");
    }
    ASSERT_TRUE(attack.isCasting);
    seconds(1.0);
    EXPECT_GT(stats.health, 50);
    EXPECT_TRUE(stats.barrier);
    EXPECT_EQ(stats.buffDef, 12);
}

TEST_F(Arena, AnimalsStandOnTheGroundAndChaseOverTheNavigationMesh) {
    ASSERT_TRUE(loaded);
    seconds(1.0);
    int placed = 0;
    for (auto* o : world().findWithTag("Enemy")) {
        placed += o->getComponent<NavMeshAgent>()->placed();
    }
    EXPECT_GT(placed, 5);
}

TEST_F(Arena, KillsInTheArenaLeaveCorpses) {
    ASSERT_TRUE(loaded);
    seconds(0.5);
    auto* deer = nearest("Deer");
    ASSERT_NE(deer, nullptr);
    // The handle turns false once the deer is destroyed, whereas the plain pointer must not be
    // used after the kill.
    auto gone = deer->handle();
    world().guarded([&] { deer->getComponent<game::StatusC>()->OnDamage(100000, 0); });
    seconds(0.2);
    EXPECT_FALSE(gone);
    EXPECT_NE(world().find("DeerCorpse(Clone)"), nullptr);
}

TEST_F(Arena, RabbitsKeepRunningFromTheCat) {
    ASSERT_TRUE(loaded);
    auto* rabbit = nearest("Rabbit");
    ASSERT_NE(rabbit, nullptr);
    ASSERT_TRUE(rabbit->getComponent<game::AIsetC>()->fleeModeOn);
    const float start = glm::length(rabbit->transform().position() - cat().transform().position());
    seconds(3.0);
    const float later = glm::length(rabbit->transform().position() - cat().transform().position());
    // The gap has to grow by more than 8 units in 3 s, which a rabbit that merely wanders would be
    // unlikely to manage.
    EXPECT_GT(later, start + 8.0f);
}

// The level as shipped, where the level driver takes the kills.
struct LevelKills : Arena {
    // The Arena constructor runs first, so CombatArena is loaded before MainScene, and loaded ends
    // up telling about MainScene.
    LevelKills() {
        store.setInt("Tutorial", 1);
        loaded = runtime->scenes().loadNow("MainScene");
    }
};

TEST_F(LevelKills, AKilledDeerLeavesItsCorpseAndComesBackNearASpawnPointUnderItsName) {
    ASSERT_TRUE(loaded);
    seconds(0.5);
    // Only the exact name counts, so a newcomer called "Deer(Clone)" would be missed and the final
    // count would fall short.
    auto count = [&] {
        std::size_t n = 0;
        for (auto* o : world().findWithTag("Enemy")) {
            n += o->name() == "Deer";
        }
        return n;
    };
    const std::size_t before = count();
    ASSERT_GT(before, 0u);
    GameObject* deer = nullptr;
    for (auto* o : world().findWithTag("Enemy")) {
        deer = o->name() == "Deer" ? o : deer;
    }
    auto gone = deer->handle();
    world().guarded([&] { deer->getComponent<game::StatusC>()->OnDamage(100000, 0); });
    seconds(0.2);
    EXPECT_FALSE(gone);
    EXPECT_EQ(count(), before - 1);
    EXPECT_NE(world().find("DeerCorpse(Clone)"), nullptr);
    // The deer must be back by about 26.7 s after its death, counting the 0.2 s above.
    seconds(26.5);
    EXPECT_EQ(count(), before) << "a fresh deer, named like the template";
    bool nearPoint = false;
    for (auto* o : world().findWithTag("Enemy")) {
        for (auto* point : world().findWithTag("SpawnPoint")) {
            // A spawned animal lies 0 to 10 units from its point along both x and z, with 0.01
            // allowed for rounding. An offset of (7, 3) passes and (-1, 3) does not; height is not
            // compared.
            const Vec3 d = o->transform().position() - point->transform().position();
            nearPoint |= o->name() == "Deer" && d.x >= -0.01f && d.x <= 10.01f && d.z >= -0.01f &&
                         d.z <= 10.01f;
        }
    }
    EXPECT_TRUE(nearPoint);
}

} // namespace

namespace {

// Chasers on the navigation agent used to coast 1.2 to 1.7 units past striking distance at
// their 8 u/s² and end inside the cat. Standing still, the cat is closed in on and struck from
// striking distance, and no body ends inside another.
TEST_F(Arena, ChasersStopAtStrikingDistanceOutsideTheCat) {
    ASSERT_TRUE(loaded);
    // Distances are between body centres on the ground plane. Contact is the two radii added, and
    // reach is the approach distance, but at least 0.3 beyond contact. With radii 0.5 and 0.4
    // contact is 0.9, so an approach distance of 1.0 is raised to a reach of 1.2.
    struct Seen {
        GameObject* animal;
        float reach, contact, nearest;
        bool struck;
    };
    const float catRadius = cat().getComponent<CharacterMover>()->radius();
    std::vector<Seen> seen;
    for (auto* o : world().findWithTag("Enemy")) {
        if (auto* ai = o->getComponent<game::AIsetC>()) {
            const float contact = o->getComponent<CharacterMover>()->radius() + catRadius;
            seen.push_back(
                {o, std::max(ai->approachDistance, contact + 0.3f), contact, 1e9f, false});
        }
    }
    ASSERT_FALSE(seen.empty());
    auto flat = [](Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); };
    float closestPair = 1e9f;
    // Checking after each of the 240 frames, 8 s in all, catches an overlap that lasts only a
    // moment.
    for (int frame = 0; frame < 240; ++frame) {
        seconds(kFrame);
        for (Seen& s : seen) {
            // The pointers were gathered before the loop, so an animal that has since died or been
            // switched off is skipped before its components are read.
            if (s.animal->destroyed() || !s.animal->activeInHierarchy()) {
                continue;
            }
            const float d = flat(s.animal->transform().position(), cat().transform().position());
            s.nearest = std::min(s.nearest, d);
            // The flag stays set once the animal has paused to strike, even if it goes back to
            // chasing later.
            s.struck |= s.animal->getComponent<game::AIsetC>()->followState ==
                        game::AIsetC::AIState::Pausing;
            for (const Seen& other : seen) {
                if (&other != &s && !other.animal->destroyed()) {
                    const float gap = flat(s.animal->transform().position(),
                                           other.animal->transform().position());
                    // Each contact includes the cat's radius, which is taken off to leave the
                    // animals' own. With a cat of 0.4 and contacts of 0.9 and 1.1, the sum is 0.5
                    // + 0.7 = 1.2. A gap of 1.18 then gives -0.02, within the tolerance below,
                    // while 1.1 gives -0.1 and fails.
                    const float sum = s.contact - catRadius + other.contact - catRadius;
                    closestPair = std::min(closestPair, gap - sum);
                }
            }
        }
    }
    int struck = 0;
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.animal->name());
        EXPECT_GE(s.nearest, s.contact) << "inside the cat";
        if (s.struck) {
            ++struck;
            // Only animals that reached the striking pause are held to this, with 0.6 of slack: a
            // reach of 2.0 allows a nearest approach of 1.4.
            EXPECT_GE(s.nearest, s.reach - 0.6f) << "coasted past striking distance";
        }
    }
    // Without at least one striker the reach check above would never have run.
    EXPECT_GT(struck, 0);
    EXPECT_GE(closestPair, -0.05f) << "two animals overlapped";
}

} // namespace

namespace {

// The arena's cat is the level's: it walks on the keys, and its death ends the fight with the
// game-over panel, whose Restart starts the arena afresh.
TEST_F(Arena, TheCatWalksAndItsDeathEndsTheFightWithARestart) {
    ASSERT_TRUE(loaded);
    seconds(0.5);
    const Vec3 from = cat().transform().position();
    // This feed is set directly, so W is not released between frames and the cat walks on a held
    // key.
    runtime->setInputFeed([](Input& input) { input.pressKey("W"); });
    seconds(1.5);
    runtime->setInputFeed(nullptr);
    runtime->input().releaseKey("W");
    EXPECT_GT(glm::length(cat().transform().position() - from), 2.0f);

    // Capturing starts just before the death, so messages from loading and walking are left out.
    LogCapture log;
    cat().getComponent<game::StatusC>()->OnDamage(1000000, 0);
    seconds(0.5);
    EXPECT_TRUE(log.contains("Game Over Called"));
    EXPECT_FALSE(log.contains("not assigned"));
    // A report of a missing component contains this word, so no such line may appear while the
    // game-over panel opens.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("component"), std::string::npos) << line;
    }
    auto* panel = world().findByPath("panels/gameOverPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    auto* restart = world().findByPath("panels/gameOverPanel/RestartButton");
    ASSERT_NE(restart, nullptr);
    // The button must be visible through its parents too, not just switched on itself.
    EXPECT_TRUE(restart->activeInHierarchy());
    // The button's action is called directly instead of being clicked. The scene is loaded afresh
    // during the next half second, so panel and restart must not be used after it; everything
    // below is looked up again.
    restart->getComponent<game::TeleporterC>()->ChangeMap();
    seconds(0.5);
    ASSERT_NE(world().find("SnowLeopard"), nullptr);
    auto& fresh = *cat().getComponent<game::StatusC>();
    EXPECT_EQ(fresh.health, fresh.maxHealth);
    EXPECT_FALSE(world().findByPath("panels/gameOverPanel")->activeSelf());
}

// A missing component is reported with the component's name and the object's.
TEST_F(Arena, AMissingComponentIsNamedWithItsObject) {
    ASSERT_TRUE(loaded);
    seconds(0.2);
    auto* driver = world().find("GameManager");
    ASSERT_NE(driver, nullptr);
    world().destroy(*driver->getComponent<game::dogsactive>());
    // A few frames pass so the removal is complete before the cat dies and the component is asked
    // for.
    seconds(0.1);
    LogCapture log;
    world().guarded([&] { cat().getComponent<game::StatusC>()->OnDamage(1000000, 0); });
    EXPECT_TRUE(log.contains("QuestManager ('GameManager') has no dogsactive component"));
}

} // namespace
