/*
 * Checks the den's pop-up and the summoning skill in small hand-built worlds instead of a loaded
 * level. The first fixture wires a cat, a mate and a cub to a HomePopUp, whose button and night
 * calls switch the followers' allowFollowing flags. The second sends a skill volume through
 * BulletStatusC and SpawnPetC and then looks at the pet recorded on the caster's AttackTriggerC.
 * In both, components are added while their object is inactive, so that their references are set
 * before the object is switched on.
 */
#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/combat_world.h"
#include "game/combat/status_c.h"
#include "game/player/ai_friend_c.h"
#include "game/player/attack_trigger_c.h"
#include "game/player/home_pop_up.h"
#include "game/player/spawn_pet_c.h"
#include "game/state/den_family.h"
#include "game/state/implementation.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using game::AIfriendC;

namespace {

// Members are built in the order they are declared: member() reads cat for the master, so cat has
// to stay above mate and cub, and the label needs the button as its parent.
struct Family : testing::Test, CombatWorld {
    GameObject& cat = animal("SnowLeopard", {0, 0, 0}, "Player");
    GameObject& mate = member("Mate", {3, 0, 0});
    GameObject& cub = member("Cub", {-3, 0, 0});
    GameObject& driver = object("GameManager");
    GameObject& button = object("LeaveCallButton");
    GameObject& label = world.createObject("Text", &button.transform());
    game::HomePopUp* popUp = nullptr;

    Family() {
        label.addComponent<Text>().text = "Leave";
        auto& b = button.addComponent<Button>();
        // Kept off until the four references are filled in, so the pop-up never runs half wired;
        // the frame at the end of the constructor is its first.
        driver.setActive(false);
        popUp = &driver.addComponent<game::HomePopUp>();
        popUp->Mate = mate.handle();
        popUp->Child = cub.handle();
        popUp->leaveCallButton = b.handle<Button>();
        popUp->playerList = {cat.handle(), {}, {}};
        driver.setActive(true);
        frame();
    }

    GameObject& member(const std::string& name, Vec3 at) {
        auto& m = animal(name, at);
        // Off while the follower is put together, so that its master is already set when it
        // becomes active.
        m.setActive(false);
        m.addComponent<game::StatusC>();
        m.addComponent<AIfriendC>().master = cat.handle();
        m.setActive(true);
        return m;
    }
    AIfriendC& ai(GameObject& m) { return *m.getComponent<AIfriendC>(); }
    const std::string& shown() { return label.getComponent<Text>()->text; }
};

TEST_F(Family, LeaveCallOffersTheOppositeOfWhatTheFamilyDoesAndAMixedFamilyStays) {
    struct Row {
        bool mate, cub;
        bool after;
        const char* label;
    };
    // The family comes only if both were staying; as soon as one of them follows, the press makes
    // both stay. The label then names what the next press will do, so a family that has just been
    // told to stay shows "Call".
    const Row rows[] = {{true, false, false, "Call"},
                        {false, true, false, "Call"},
                        {true, true, false, "Call"},
                        {false, false, true, "Leave"}};
    for (const Row& r : rows) {
        ai(mate).allowFollowing = r.mate;
        ai(cub).allowFollowing = r.cub;
        popUp->LeaveCallMate();
        EXPECT_EQ(ai(mate).allowFollowing, r.after) << r.mate << r.cub;
        EXPECT_EQ(ai(cub).allowFollowing, r.after) << r.mate << r.cub;
        EXPECT_EQ(shown(), r.label) << r.mate << r.cub;
    }
    // Two presses from a mixed family: both stay, then both come.
    ai(mate).allowFollowing = true;
    ai(cub).allowFollowing = false;
    popUp->LeaveCallMate();
    popUp->LeaveCallMate();
    EXPECT_TRUE(ai(mate).allowFollowing && ai(cub).allowFollowing);
    EXPECT_EQ(shown(), "Leave");
}

TEST_F(Family, LeaveCallWithoutMateOrCubSaysSoAndChangesNothing) {
    // Round 0 leaves out the mate, round 1 the cub. Flags, handles and log capture are set afresh
    // in each round, so the message has to appear once per round.
    for (int missing = 0; missing < 2; ++missing) {
        LogCapture log;
        popUp->Mate = missing == 0 ? Handle<GameObject>() : mate.handle();
        popUp->Child = missing == 1 ? Handle<GameObject>() : cub.handle();
        ai(mate).allowFollowing = true;
        ai(cub).allowFollowing = true;
        popUp->LeaveCallMate();
        EXPECT_EQ(log.count("Please assign mate and child object in HomePopUp script"), 1u);
        // The member that is still assigned must keep its flag too, so both handles have to be
        // checked before either flag is changed.
        EXPECT_TRUE(ai(mate).allowFollowing && ai(cub).allowFollowing);
        EXPECT_EQ(shown(), "Leave");
    }
}

TEST_F(Family, AtNightTheFamilyLiesBesideTheSleeperAndGetsUpAsItWas) {
    // The flags differ on purpose: waking has to give each member its own earlier state back, and
    // setting both to the same value would fail.
    ai(mate).allowFollowing = true;
    ai(cub).allowFollowing = false;
    // Moves the cat some 26 units from the mate and 30 from the cub, so both can be within 2.5
    // units only if sleepBeside places them there.
    cat.transform().setPosition({20, 0, 20});
    // Looks the pop-up up through the DenFamily interface, and so shows that HomePopUp is the
    // implementation found in this world.
    auto* family = game::findImplementation<game::DenFamily>(world, true);
    ASSERT_EQ(family, popUp);
    family->sleepBeside(cat);
    EXPECT_FALSE(ai(mate).allowFollowing);
    EXPECT_LT(glm::length(mate.transform().position() - cat.transform().position()), 2.5f);
    EXPECT_LT(glm::length(cub.transform().position() - cat.transform().position()), 2.5f);
    frames(20);
    EXPECT_LT(glm::length(mate.transform().position() - cat.transform().position()), 2.5f)
        << "asleep, it does not get up to follow";
    family->wakeUp();
    EXPECT_TRUE(ai(mate).allowFollowing);
    EXPECT_FALSE(ai(cub).allowFollowing);
}

// The caster owns the AttackTriggerC that remembers its current pet. The pet template carries
// StatusC and AIfriendC, the skill template just BulletStatusC; cast() adds the SpawnPetC.
struct Summon : testing::Test, CombatWorld {
    GameObject& caster = animal("SnowLeopard", {0, 0, 0}, "Player");
    game::AttackTriggerC& trigger = caster.addComponent<game::AttackTriggerC>();
    TemplateRef pet =
        tmpl("Pet", {{"components", {{{"type", "StatusC"}}, {{"type", "AIfriendC"}}}}});
    TemplateRef skill = tmpl("Call", {{"components", {{{"type", "BulletStatusC"}}}}});

    // Casts the summoning skill as the attack controller does: the volume, then its shooter.
    void cast(GameObject* shooter) {
        auto* volume = world.instantiate(skill, {0, 0, 2}, Quat(1, 0, 0, 0));
        ASSERT_NE(volume, nullptr);
        // The volume is switched off while SpawnPetC gets its template and is on again before
        // Setting names the shooter. The two frames afterwards leave time for the pet to appear
        // and for the volume to go.
        volume->setActive(false);
        volume->addComponent<game::SpawnPetC>().petTemplate = pet;
        volume->setActive(true);
        volume->getComponent<game::BulletStatusC>()->Setting(1, 1, "Player", shooter);
        frames(2);
    }
    // The caster is tagged Player, so in this world the Ally tag picks out the summoned pets.
    std::vector<GameObject*> pets() {
        std::vector<GameObject*> out;
        for (auto* ally : world.findWithTag("Ally")) {
            out.push_back(ally);
        }
        return out;
    }
};

TEST_F(Summon, ASecondSummonReplacesTheFirst) {
    cast(&caster);
    ASSERT_EQ(pets().size(), 1u);
    GameObject* first = pets()[0];
    EXPECT_EQ(trigger.pet.get(), first);
    EXPECT_EQ(first->getComponent<AIfriendC>()->master.get(), &caster);
    // Caster and volume are both at height 0, so the pet is created 0.3 above them.
    EXPECT_NEAR(first->transform().position().y, 0.3f, 1e-4f);
    cast(&caster);
    ASSERT_EQ(pets().size(), 1u);
    // The old pointer is just compared and not followed, because the first pet has been replaced
    // by now.
    EXPECT_NE(pets()[0], first);
    EXPECT_EQ(trigger.pet.get(), pets()[0]);
    EXPECT_EQ(world.find("Call(Clone)"), nullptr) << "the volume is removed";
}

TEST_F(Summon, WithoutAShooterNothingIsCreated) {
    LogCapture log;
    // With no shooter there is nobody to follow: the reason is logged, no pet is created, and the
    // volume still has to disappear.
    cast(nullptr);
    EXPECT_TRUE(pets().empty());
    EXPECT_EQ(world.find("Call(Clone)"), nullptr);
    EXPECT_TRUE(log.contains("no companion is summoned"));
    auto& plain = object("Rock");
    cast(&plain);
    EXPECT_TRUE(pets().empty()) << "a shooter without an attack controller";
}

} // namespace
