/*
 * Drives the player's attack controller with key presses and direct calls in a small combat world,
 * and judges it by the hit volumes it makes. The fixture prepares an inactive cat, arm() adds the
 * controller and wakes it, and the tests then run frames and compare times. SpawnClock keeps the
 * time at which each volume was made, so its size is the number of hits and its entries give the
 * delays. That list, the quest success flag and the stored tutorial value are shared or lasting
 * state, which the tests set or clear where they depend on it.
 */
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/combat_world.h"
#include "game/combat/status_c.h"
#include "game/hud/minimap_camera_c.h"
#include "game/hud/tutorials.h"
#include "game/player/attack_trigger_c.h"
#include "game/player/player_input_controller_c.h"
#include "game/quest/quest_manager.h"
#include "game/state/keys.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using combat_test::SpawnClock;
using game::AttackTriggerC;
using game::StatusC;

namespace {

// The clip has a name and a length but no motion, which is enough for tests about timing.
std::shared_ptr<const AnimationClip> clip(const std::string& name, float length) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    return c;
}

// CombatWorld is a base and so is built before the members, which lets their initialisers create
// objects in its world. A test has to call arm() before it presses anything, because until then
// the cat is inactive and `attack` is null.
struct Attack : testing::Test, CombatWorld {
    GameObject& cat = object("SnowLeopard", {0, 0, 0});
    GameObject& point = world.createObject("AttackPoint", &cat.transform());
    StatusC& stats = cat.addComponent<StatusC>();
    game::PlayerInputControllerC& controller = cat.addComponent<game::PlayerInputControllerC>();
    AttackTriggerC* attack = nullptr;

    Attack() {
        // Fields are set before the controller wakes, as a scene file does.
        cat.setActive(false);
        point.transform().setLocalPosition({0, 0.8f, 1.4f});
        auto& clips = cat.addComponent<Animation>();
        clips.addClip(clip("Attack", 0.8f));
        clips.addClip(clip("Attack2", 0.7f));
        clips.addClip(clip("Attack3", 1.0f));
        clips.addClip(clip("Cast", 0.9f));
        stats.atk = 20;
        // The flag is static and would carry over into other tests, so it is cleared here and
        // again in the destructor.
        game::QuestManager::Success = false;
    }
    ~Attack() override { game::QuestManager::Success = false; }

    // Adds the controller and fills its fields while the cat is still inactive, then activates it
    // and runs one frame for its start-up. Anything that is read at start-up, such as the stats,
    // must be set before this call. Without `withPoint` the attack point stays empty, for the test
    // of bad set-up.
    AttackTriggerC& arm(bool withPoint = true) {
        auto& a = cat.addComponent<AttackTriggerC>();
        if (withPoint) {
            a.attackPoint = point.handle();
        }
        a.attackTemplate = volume("Bite");
        a.attackCombo = {"Attack", "Attack2", "Attack3"};
        attack = &a;
        cat.setActive(true);
        frame();
        return a;
    }
    // Holds the attack button for one frame.
    void press() {
        // The key is let go after the frame has run, so the release is first seen by whichever
        // frame comes next.
        input.pressKey("Left Ctrl");
        frame();
        input.releaseKey("Left Ctrl");
    }
    std::size_t hits() const { return SpawnClock::made.size(); }
};

TEST_F(Attack, ComboStepsHitAfterTheirDelayAndContinueOnlyInsideTheWindow) {
    auto& a = arm();
    // Each row: seconds from the first hit to the second press, and the combo slot that press
    // plays (the window closes 0.5 s after the 0.15 s recovery).
    struct Row {
        double pressAfterHit;
        int slot;
    };
    for (const Row row : {Row{0.3, 1}, Row{0.6, 1}, Row{0.7, 0}, Row{1.2, 0}}) {
        // Three idle seconds let the previous row's combo lapse, so each row begins at slot 0.
        seconds(3.0);
        SpawnClock::made.clear();
        // The press is read in the next frame, so its time is one `dt` from now.
        const double pressed = world.time().time + dt;
        press();
        EXPECT_TRUE(a.isCasting);
        seconds(0.2);
        ASSERT_EQ(hits(), 1u);
        const double firstHit = SpawnClock::made[0];
        EXPECT_NEAR(firstHit - pressed, 0.1, dt + 1e-6) << row.pressAfterHit;
        EXPECT_NEAR(a.nextFire, firstHit + 0.15, 1e-4);
        EXPECT_EQ(a.c, 1);
        // 0.3 s after the press is past the hit at 0.1 s plus the recovery of 0.15 s.
        seconds(0.1);
        EXPECT_FALSE(a.isCasting) << "the recovery is over";
        // Stops one frame short, because press() runs a frame itself; that frame is then the first
        // at or after the wanted moment. The small margin absorbs rounding in the summed time.
        while (world.time().time + dt < firstHit + row.pressAfterHit - 1e-6) {
            frame();
        }
        press();
        seconds(0.2);
        ASSERT_EQ(hits(), 2u) << row.pressAfterHit;
        // `c` is one past the slot just played: 2 when the combo went on to slot 1, and 1 when it
        // started over at slot 0.
        EXPECT_EQ(a.c, row.slot + 1) << row.pressAfterHit;
    }
}

TEST_F(Attack, TheLastStepLocksAllInputForItsClipAndRestartsTheCombo) {
    auto& a = arm();
    for (int step = 0; step < 3; ++step) {
        press();
        seconds(0.3);
    }
    ASSERT_EQ(hits(), 3u);
    // After the third of three slots the count wraps to 0, while the lock is still on.
    EXPECT_EQ(a.c, 0);
    EXPECT_TRUE(a.atkDelay);
    // Attack3 lasts 1 s from the third hit; presses meanwhile are ignored.
    press();
    // The third hit fell 0.1 s after its press, so the checks come 0.2 s, about 0.5 s and just
    // over 1 s after that hit; only the last is past the clip's length.
    seconds(0.3);
    EXPECT_EQ(hits(), 3u);
    seconds(0.5);
    EXPECT_FALSE(a.atkDelay);
    press();
    seconds(0.2);
    EXPECT_EQ(hits(), 4u);
    EXPECT_EQ(a.c, 1);
}

TEST_F(Attack, PressesAreRefusedWhileEatingOnSuccessAndInKnockBack) {
    auto& a = arm();
    // Each case switches one obstacle on, presses, and switches it off again. The knock-back has
    // nothing to clear, as it runs out by itself during the waits.
    struct Case {
        const char* what;
        std::function<void()> set, clear;
    };
    const std::vector<Case> cases = {
        {"eating", [&] { controller.eat = true; }, [&] { controller.eat = false; }},
        {"success", [] { game::QuestManager::Success = true; },
         [] { game::QuestManager::Success = false; }},
        {"knock-back",
         [&] {
             a.Flinch({0, 0, -1});
         },
         [] {}},
    };
    for (const auto& c : cases) {
        c.set();
        press();
        seconds(0.15);
        EXPECT_EQ(hits(), 0u) << c.what;
        EXPECT_FALSE(a.isCasting) << c.what;
        c.clear();
        seconds(0.2);
    }
    // A press with nothing in the way must hit, which shows that the refusals came from the cases
    // and not from a controller that stopped working.
    press();
    seconds(0.2);
    EXPECT_EQ(hits(), 1u);
}

TEST_F(Attack, KnockBackSlidesSixUnitsASecondForAFifthOfASecond) {
    arm();
    const Vec3 from = cat.transform().position();
    attack->Flinch({1, 0, 0});
    EXPECT_TRUE(attack->flinch);
    seconds(0.5);
    EXPECT_FALSE(attack->flinch);
    // 6 units a second for 0.2 s is 1.2 units; the tolerance is worth about 0.02 s at that speed.
    EXPECT_NEAR(cat.transform().position().x - from.x, 1.2f, 0.13f);
}

TEST_F(Attack, TheTutorialAttackStartsEvenWhileAnotherIsUnderWay) {
    auto& pages = object("tutorialPanel");
    auto& tutor = object("tutor").addComponent<game::Tutorials>();
    tutor.tutorialPanel = pages.handle();
    auto& a = arm();
    settings.setInt(game::keys::Tutorial, 0);
    press();
    ASSERT_TRUE(a.isCasting);
    a.TutorialAttack();
    // The call raises a flag that the next frame takes up and lowers. The normal attack goes on
    // beside it, so two hits follow.
    frame();
    EXPECT_FALSE(a.tutorial);
    seconds(0.3);
    EXPECT_EQ(hits(), 2u);
    // Once the tutorial is done the button does nothing.
    settings.setInt(game::keys::Tutorial, 1);
    a.TutorialAttack();
    EXPECT_FALSE(a.tutorial);
}

TEST_F(Attack, TheSkillNeedsMoreManaThanItCostsAndChecksTheEquippedSlot) {
    auto& a = arm();
    a.skillAnimation = {"Cast", "", ""};
    a.manaCost = {30, 0, 0};
    struct Row {
        int mana;
        int equip;
        bool slot0, slot1;
        bool silenced;
        bool casts;
    };
    const Row rows[] = {
        {30, 0, true, false, false, false},  // mana equal to the cost
        {31, 0, true, false, false, true},   // one more
        {100, 0, true, false, true, false},  // silenced
        {100, 1, true, false, false, false}, // the equipped slot is empty
        {100, 1, true, true, false, true},   // slot 1 is set: skill 0 is cast all the same
        {100, 0, false, true, false, false}, // slot 0 empty
    };
    for (const Row& r : rows) {
        // The rows share one controller, so the hits are cleared and mana, silence, slot and
        // templates are set anew each time.
        SpawnClock::made.clear();
        stats.mana = r.mana;
        stats.silence = r.silenced;
        a.skillEquip = r.equip;
        // A default TemplateRef stands for an empty slot.
        a.skillTemplates = {r.slot0 ? volume("Skill0") : TemplateRef{},
                            r.slot1 ? volume("Skill1") : TemplateRef{}, TemplateRef{}};
        input.pressKey("E");
        frame();
        input.releaseKey("E");
        // Longer than the 0.9 s cast clip, so a cast has ended before the next row begins.
        seconds(1.2);
        EXPECT_EQ(hits(), r.casts ? 1u : 0u) << r.mana << " " << r.equip;
        if (r.casts) {
            EXPECT_NE(world.find("Skill0(Clone)"), nullptr);
            EXPECT_EQ(stats.mana, r.mana) << "casting does not spend mana";
        }
        seconds(0.5);
    }
}

TEST_F(Attack, BadSetUpIsLoggedAndNeverCrashes) {
    {
        LogCapture log;
        auto& a = arm(false);
        EXPECT_TRUE(log.contains("Please assign Attack Point"));
        EXPECT_TRUE(a.freeze);
        press();
        seconds(0.3);
        EXPECT_EQ(hits(), 0u);
    }
    // The missing point left the controller frozen. The test fills in the point and lifts the
    // freeze by hand, so that the next part meets the empty combo and not the old refusal.
    cat.getComponent<AttackTriggerC>()->freeze = false;
    auto& a = *cat.getComponent<AttackTriggerC>();
    a.attackPoint = point.handle();
    a.attackCombo = {"", "", ""};
    {
        LogCapture log;
        press();
        seconds(0.3);
        EXPECT_TRUE(log.contains("Please assign attack animation in Attack Combo"));
        EXPECT_EQ(hits(), 0u);
        EXPECT_FALSE(a.isCasting);
    }
    // A gap later in the combo ends it instead of leaving the controller stuck.
    a.attackCombo = {"Attack", "", "Attack3"};
    a.conCombo = 0;
    // A time well in the past makes sure that no earlier delay or combo window affects the next
    // press.
    a.nextFire = -10.0;
    {
        LogCapture log;
        press();
        seconds(0.3);
        press();
        seconds(0.3);
        EXPECT_TRUE(log.contains("Please assign attack animation in Attack Combo"));
        // The first press plays slot 0 and hits; the second meets the empty slot 1, logs the
        // message and makes no volume.
        EXPECT_EQ(hits(), 1u);
        EXPECT_FALSE(a.isCasting);
    }
    a.skillAnimation = {"", "", ""};
    a.skillTemplates[0] = volume("Skill0");
    {
        LogCapture log;
        a.castSkill(0);
        // 7 lies outside the three slots and must give the same message as an empty one.
        a.castSkill(7);
        EXPECT_EQ(log.count("Please assign skill animation in Skill Animation"), 2u);
    }
}

TEST_F(Attack, VolumesCarryTheEffectiveAttackAndThePlayerSide) {
    // Set before arm(): the strength of 25 is the fixture's attack of 20 plus this 5, and the
    // volume carries the same sum.
    stats.weaponAtk = 5;
    auto& a = arm();
    EXPECT_EQ(a.str, 25);
    EXPECT_EQ(cat.tag(), "Player");
    press();
    seconds(0.2);
    auto* bite = world.find("Bite(Clone)");
    ASSERT_NE(bite, nullptr);
    auto* volumeStats = bite->getComponent<game::BulletStatusC>();
    EXPECT_EQ(volumeStats->shooterTag, "Player");
    EXPECT_EQ(volumeStats->shooter.get(), &cat);
    EXPECT_EQ(volumeStats->playerAttack, 25);
    // Made at the attack point 0.1 s into the lunge: half a unit on from where the cat stood.
    EXPECT_NEAR(bite->transform().position().z, 1.4f + 0.5f, 0.11f);
}

TEST_F(Attack, ThePlainMinimapFollowerIsPointedAtThePlayer) {
    GameObject& mapCamera = world.createObject("MinimapCamera");
    auto& follower = mapCamera.addComponent<game::MinimapCameraC>();
    GameObject& holder = world.createObject("minimap");
    // The controller gets to the camera through the object with this tag and its `minimapCam`
    // handle, so all of it has to be in place before arm() wakes the cat.
    holder.setTag("Minimap");
    holder.addComponent<game::MinimapOnOffC>().minimapCam = mapCamera.handle();
    arm();
    EXPECT_EQ(follower.target.get(), &cat);
}

} // namespace
