// Statistics, the damage roll, damage formulas, contact rules, healing, deaths and mark binding.
#include "../quest/level_fixture.h"
#include "engine/core/registry.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/damage_popup_c.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/combat/status_c.h"
#include "game/hud/minimap_mark.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>

using game::BulletStatusC;
using game::StatusC;
using quest_test::Level;

namespace {

// Notes each "Flinch" it is sent.
struct FlinchEar : engine::Component {
    // One entry per message, so the size tells how many times the animal was made to flinch and
    // the entry tells which way.
    std::vector<engine::Vec3> heard;
    void Flinch(engine::Vec3 direction) { heard.push_back(direction); }
};

} // namespace

// Registers the method under the text name "Flinch", so that a sender can reach it by name without
// knowing this type.
PROWL_COMPONENT(FlinchEar) {
    t.op("Flinch", &FlinchEar::Flinch);
}

namespace {

engine::TemplateRef templ(Level& level, const std::string& name) {
    return engine::TemplateRef{level.runtime->content().findTemplate(name)};
}

StatusC& animal(Level& level, const std::string& name, const std::string& tag,
                engine::Vec3 at = engine::Vec3(0.0f)) {
    auto& o = level.world().createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    auto& s = o.addComponent<StatusC>();
    o.addComponent<FlinchEar>();
    return s;
}

// Makes a bite from the level's own template and arms it with physical power 10 and magic power 0.
// Setting also rolls the damage, so the total is fixed before any contact. The shooter may be
// null.
BulletStatusC& volume(Level& level, const std::string& shooterTag, engine::GameObject* shooter,
                      engine::Vec3 at = engine::Vec3(0.0f, 0.0f, 1.0f)) {
    auto* o = level.world().instantiate(templ(level, "PlayerBite"), at, engine::Quat(1, 0, 0, 0));
    auto& b = *o->getComponent<BulletStatusC>();
    b.Setting(10, 0, shooterTag, shooter);
    return b;
}

// Looks at root objects only and leaves out those already marked as destroyed, which can stay in
// the list until the frame ends.
int countNamed(Level& level, const std::string& name) {
    int n = 0;
    for (auto* root : level.world().roots()) {
        n += root->name() == name && !root->destroyed();
    }
    return n;
}

} // namespace

TEST(DamageRoll, StaysInItsRangeAndRepeatsWithTheSameSeed) {
    Level level({{"Tutorial", 0}});
    // The bounds and the type have to be set before Setting, since that call makes the roll.
    // Removal waits for the end of the frame, so the total can still be read after destroy.
    auto roll = [&](int str, int mag, BulletStatusC::AtkType type, int lo, int hi) {
        auto& o = level.world().createObject("v");
        auto& b = o.addComponent<BulletStatusC>();
        b.AttackType = type;
        b.damage = lo;
        b.damageMax = hi;
        b.Setting(str, mag, "Player", nullptr);
        level.world().destroy(o);
        return b.totalDamage;
    };
    struct Case {
        int str, mag;
        BulletStatusC::AtkType type;
        int lo, hi;
        int least, most; // the range the rolls must cover exactly
    };
    using T = BulletStatusC::AtkType;
    // A roll is (power + base) * percent / 100, with the base from lo to hi - 1 and the percent
    // from 85 to 114. For power -50 the sum runs from -40 to -31: 114 * -40 / 100 is -45.6, cut to
    // -45, and 85 * -31 / 100 is -26.35, cut to -26.
    const std::vector<Case> cases = {
        {0, 0, T::Physic, 10, 20, 8, 21},      // 85 * 10 / 100 .. 114 * 19 / 100
        {1000, 0, T::Magic, 10, 20, 8, 21},    // magic takes the magic power
        {0, 1000, T::Physic, 10, 20, 8, 21},   // physical ignores it
        {30, 0, T::Physic, 7, 7, 31, 42},      // equal bounds give the bound: 85*37/100..114*37/100
        {-50, 0, T::Physic, 10, 20, -45, -26}, // truncation toward zero
    };
    for (const auto& c : cases) {
        // With a fixed seed the 3000 rolls are the same on every run, so finding both ends of the
        // range does not depend on luck.
        level.world().random().reseed(5);
        std::set<int> seen;
        std::vector<int> first;
        for (int i = 0; i < 3000; ++i) {
            first.push_back(roll(c.str, c.mag, c.type, c.lo, c.hi));
            seen.insert(first.back());
        }
        EXPECT_EQ(*seen.begin(), c.least);
        EXPECT_EQ(*seen.rbegin(), c.most);
        // Going back to the same seed must replay the sequence from its first roll.
        level.world().random().reseed(5);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(roll(c.str, c.mag, c.type, c.lo, c.hi), first[static_cast<std::size_t>(i)]);
        }
    }
}

TEST(DamageRoll, VarianceIsClampedWhenTheVolumeStartsWithoutRerolling) {
    Level level({{"Tutorial", 0}});
    // The clamp keeps variance within 1 to 100: 500 becomes 100, 0 and -3 become 1, and 40 stays.
    for (auto [given, clamped] :
         std::vector<std::pair<int, int>>{{500, 100}, {0, 1}, {-3, 1}, {40, 40}}) {
        auto& o = level.world().createObject("v");
        auto& b = o.addComponent<BulletStatusC>();
        b.variance = given;
        b.Setting(0, 0, "Player", nullptr);
        // Kept before the first frame, because the clamp comes with that frame and must leave the
        // earlier roll alone.
        const int rolled = b.totalDamage;
        level.frame();
        EXPECT_EQ(b.variance, clamped);
        EXPECT_EQ(b.totalDamage, rolled);
    }
}

TEST(DamageFormulas, DefenceElementRowsAndTheFloorOfOne) {
    struct Case {
        int amount, def, addDef, buffDef, effective, dealt;
    };
    // Damage dealt is (amount - def - addDef - buffDef) * effective / 100, cut to a whole number
    // and held between 1 and INT_MAX. For the first row 30 - 10 - 5 = 15 at 100 percent gives 15;
    // for the third 3 * 150 = 450 gives 4.
    const std::vector<Case> cases = {
        {30, 10, 5, 0, 100, 15},    {30, 40, 0, 0, 100, 1},
        {13, 10, 0, 0, 150, 4}, // reduced 3, product 450
        {30, 0, 0, 0, 0, 1},    // a row of 0: every hit deals 1
        {13, 10, 0, 0, 50, 1},  // product 150
        {30, 5, 5, 5, 100, 15}, // the buff counts too
        {10, 10, 0, 0, 100, 1}, // reduced 0
        {11, 10, 0, 0, 100, 1}, // product exactly 100
        {12, 10, 0, 0, 100, 2},     {INT_MAX, 0, 0, 0, 150, INT_MAX}, // no wrap-around
        {INT_MIN, 5, 0, 0, 100, 1},
    };
    Level level({{"Tutorial", 0}});
    for (bool magic : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.amount) + " vs " + std::to_string(c.def) + " row " +
                         std::to_string(c.effective) + (magic ? " magic" : ""));
            // A new dummy for each row, so health lost or a death in one row cannot reach the
            // next.
            auto& s = animal(level, "Dummy", "Enemy");
            (magic ? s.mdef : s.def) = c.def;
            (magic ? s.addMdef : s.addDef) = c.addDef;
            (magic ? s.buffMdef : s.buffDef) = c.buffDef;
            // The other kind of defence never applies.
            (magic ? s.def : s.mdef) = 1000;
            // Row 2 is the one to set because the calls below pass 2 as the element.
            s.elementEffective[2].effective = c.effective;
            // Health this large outlasts the ordinary rows, so the loss can be read as a plain
            // difference.
            s.maxHealth = s.health = INT_MAX;
            const std::string text = magic ? s.OnMagicDamage(c.amount, 2) : s.OnDamage(c.amount, 2);
            EXPECT_EQ(text, std::to_string(c.dealt));
            if (c.dealt < INT_MAX) {
                EXPECT_EQ(s.health, INT_MAX - c.dealt);
            }
        }
    }
}

TEST(DamageFormulas, EvadedDeadAndTheLastPointOfHealth) {
    Level level({{"Tutorial", 0}});
    auto& dodging = animal(level, "Dummy", "Enemy");
    dodging.dodge = true;
    EXPECT_EQ(dodging.OnDamage(50, 0), "Evaded");
    EXPECT_EQ(dodging.OnMagicDamage(50, 0), "Evaded");
    EXPECT_EQ(dodging.health, 100);

    // No frame runs in this test, so a record that has just died is still there to be examined.
    auto& exact = animal(level, "Dummy", "Enemy");
    exact.health = 15;
    EXPECT_EQ(exact.OnDamage(15, 0), "15");
    EXPECT_EQ(exact.health, 0);
    EXPECT_TRUE(exact.dead);
    EXPECT_FALSE(exact.enabled());
    // A dead record gives the amount back and changes nothing.
    EXPECT_EQ(exact.OnDamage(77, 0), "77");
    EXPECT_EQ(exact.health, 0);

    // The text reports the full 40 although only 5 points were left, while health stops at 0.
    auto& over = animal(level, "Dummy", "Enemy");
    over.health = 5;
    EXPECT_EQ(over.OnDamage(40, 0), "40");
    EXPECT_EQ(over.health, 0);
}

TEST(Healing, FillsToTheCeilingWithNoLowerClamp) {
    Level level({{"Tutorial", 0}});
    struct Case {
        int health, hp, after;
    };
    // Only the upper end is held: 90 + 30 = 120 is cut to 100, while 90 - 200 = -110 goes through.
    // One table serves health and mana because both ceilings are 100 by default.
    for (const auto& c : std::vector<Case>{{50, 30, 80}, {90, 30, 100}, {90, -200, -110}}) {
        auto& s = animal(level, "Dummy", "Enemy");
        s.health = c.health;
        s.mana = c.health;
        s.Heal(c.hp, c.hp);
        EXPECT_EQ(s.health, c.after);
        EXPECT_EQ(s.mana, c.after);
    }
}

TEST(Statistics, CalculateStatusRaisesTheCeilingsOnEveryCall) {
    Level level({{"Tutorial", 0}});
    auto& s = animal(level, "Dummy", "Enemy");
    s.atk = 5;
    s.buffAtk = 3;
    s.weaponAtk = 2;
    s.matk = 1;
    s.buffMatk = 1;
    s.addHPpercent = 10;
    s.health = 150;
    // The totals are sums, 5 + 3 + 2 = 10 for attack and 1 + 1 = 2 for magic. The ceiling grows by
    // 10 percent to 110, and health of 150 is cut down to it.
    s.CalculateStatus();
    EXPECT_EQ(s.addAtk, 10);
    EXPECT_EQ(s.addMatk, 2);
    EXPECT_EQ(s.maxHealth, 110);
    EXPECT_EQ(s.health, 110);
    EXPECT_EQ(s.maxMana, 100);
    // The percentage is applied to the ceiling already raised, 110 + 11 = 121, so an extra call is
    // not harmless to the numbers.
    s.CalculateStatus();
    EXPECT_EQ(s.maxHealth, 121);
}

TEST(Contact, OnlyOpposingSidesCount) {
    struct Case {
        std::string shooter, target;
        bool counts;
    };
    // From the player only "Enemy" counts; from an enemy both "Player" and "Ally" do. A shared
    // side or an untagged target is refused.
    const std::vector<Case> cases = {
        {"Player", "Enemy", true},     {"Player", "Ally", false}, {"Player", "Player", false},
        {"Player", "Untagged", false}, {"Enemy", "Player", true}, {"Enemy", "Ally", true},
        {"Enemy", "Enemy", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shooter + " hits " + c.target);
        // A level of its own for each pair, so popups and effects counted by name cannot come from
        // an earlier pair.
        Level level({{"Tutorial", 0}});
        auto& attacker = level.world().createObject("Attacker");
        auto& bar = attacker.addComponent<game::ShowEnemyHealthC>();
        // Offsets of 3 and 4 from the bite at the origin give a distance of 5, hence the flinch
        // direction of 0.6 and 0.8.
        auto& target = animal(level, "Target", c.target, {3, 0, 4});
        // Differs from the starting health of 100, so the bar's 120 below can be told apart from
        // current health.
        target.maxHealth = 120;
        auto& bite = volume(level, c.shooter, &attacker, {0, 0, 0});
        // A volume that hits is removed at the end of the frame: only its handle may be read then.
        const auto biteHandle = bite.handle();
        bite.contact(target.gameObject());
        level.frame();
        // A refused contact must leave the volume in the world, ready for another target.
        EXPECT_EQ(biteHandle.get() == nullptr, c.counts);
        EXPECT_EQ(target.health < 100, c.counts);
        EXPECT_EQ(countNamed(level, "DamagePopup(Clone)"), c.counts ? 1 : 0);
        EXPECT_EQ(countNamed(level, "HitEffect(Clone)"), c.counts ? 1 : 0);
        auto* ear = target.getComponent<FlinchEar>();
        ASSERT_EQ(ear->heard.size(), c.counts ? 1u : 0u);
        if (!c.counts) {
            continue;
        }
        EXPECT_NEAR(ear->heard[0].x, 0.6f, 1e-5f);
        EXPECT_NEAR(ear->heard[0].z, 0.8f, 1e-5f);
        auto* popup = level.world().find("DamagePopup(Clone)");
        EXPECT_EQ(popup->getComponent<game::DamagePopupC>()->damage,
                  std::to_string(100 - target.health));
        // A player's hit shows at the target and tells the player's HUD; an enemy's at the bite.
        const engine::Vec3 at = c.shooter == "Player" ? engine::Vec3(3, 0, 4) : engine::Vec3(0);
        EXPECT_LT(glm::length(popup->getComponent<game::DamagePopupC>()->worldPosition() - at),
                  0.2f);
        EXPECT_EQ(bar.target.get(), c.shooter == "Player" ? &target.gameObject() : nullptr);
        EXPECT_EQ(bar.maxHp, c.shooter == "Player" ? 120 : 0);
    }
}

TEST(Contact, AnEvadedHitStillShowsFlinchesAndEndsTheVolume) {
    Level level({{"Tutorial", 0}});
    auto& target = animal(level, "Target", "Enemy", {0, 0, 2});
    target.dodge = true;
    auto& bite = volume(level, "Player", nullptr, {0, 0, 0});
    const auto biteHandle = bite.handle();
    bite.contact(target.gameObject());
    // Read before the frame, since the evaded hit still uses up the volume and it is gone
    // afterwards.
    EXPECT_EQ(bite.popDamage, "Evaded");
    level.frame();
    EXPECT_EQ(target.health, 100);
    EXPECT_EQ(biteHandle.get(), nullptr);
    EXPECT_EQ(countNamed(level, "DamagePopup(Clone)"), 1);
    EXPECT_EQ(countNamed(level, "HitEffect(Clone)"), 1);
    EXPECT_EQ(target.getComponent<FlinchEar>()->heard.size(), 1u);
}

TEST(Contact, APiercingVolumeHitsSeveralTargets) {
    Level level({{"Tutorial", 0}});
    auto& a = animal(level, "A", "Enemy", {0, 0, 2});
    auto& b = animal(level, "B", "Enemy", {2, 0, 0});
    auto& bite = volume(level, "Player", nullptr, {0, 0, 0});
    // Has to be set before the first contact, which would otherwise use the volume up.
    bite.penetrate = true;
    bite.contact(a.gameObject());
    bite.contact(b.gameObject());
    level.frame();
    // Reading bite directly after a frame works here because a piercing volume stays in the world.
    EXPECT_FALSE(bite.destroyed());
    EXPECT_LT(a.health, 100);
    EXPECT_LT(b.health, 100);
}

TEST(Death, ThePlayerWritesTheSnapshotBeforeTheLevelIsLost) {
    for (bool freeMode : {false, true}) {
        SCOPED_TRACE(freeMode ? "free roam" : "career");
        Level level({{"Tutorial", 1}, {"Quest", 6}, {"FreeMode", freeMode ? 1 : 0}});
        level.frame();
        // This flag is static and outlives the level, so it is reset here and again at the end of
        // the pass to keep the two modes apart.
        game::QuestManager::skip = 0;
        auto& stats = *level.at("SnowLeopard").getComponent<StatusC>();
        stats.gameObject().setTag("Player"); // as closing the statement panel leaves it
        stats.characterName = "Snow";
        stats.level = 4;
        // The level started with quest 6, so storing 2 makes the snapshot's write visible: a
        // career death puts 6 back, while free roam leaves the 2.
        level.store.setInt("Quest", 2); // the snapshot writes the quest in force
        engine::LogCapture log;
        stats.OnDamage(100000, 0);
        // The captured lines are held in one local container because the iterators found below are
        // compared with each other.
        const auto lines = log.lines();
        const auto saved = std::find(lines.begin(), lines.end(), "Saved");
        const auto over = std::find(lines.begin(), lines.end(), "Game Over Called");
        ASSERT_NE(saved, lines.end());
        ASSERT_NE(over, lines.end());
        EXPECT_LT(saved, over);
        // Its object is not named "Player", so its own name is reported as a kill after that.
        EXPECT_GT(std::find(lines.begin(), lines.end(), "SnowLeopard"), over);
        EXPECT_TRUE(log.contains("This Object didn't assign the Death Body"));
        EXPECT_EQ(level.store.getInt("PreviousSave"), 10);
        EXPECT_EQ(level.store.getString("TempName"), "Snow");
        EXPECT_EQ(level.store.getInt("TempPlayerLevel"), 4);
        EXPECT_EQ(level.store.getInt("Quest"), freeMode ? 2 : 6);
        EXPECT_TRUE(level.qm().death);
        level.frame();
        // The search covers hidden objects too, so a player that was merely switched off would not
        // pass.
        EXPECT_EQ(level.world().findIncludingHidden("SnowLeopard"), nullptr);
        game::QuestManager::skip = 0;
    }
}

TEST(Death, AnEnemyReportsItsExactNameAndLeavesItsCorpse) {
    Level level({{"Tutorial", 1}, {"Quest", 0}});
    level.frame();
    auto& deer = level.at("meadowAnimals/Deer");
    // Copied now, because the deer is gone after the frame in which it dies.
    const engine::Vec3 at = deer.transform().position();
    EXPECT_EQ(level.qm().Amount->at(0), 1);
    deer.getComponent<StatusC>()->Death();
    // The objective goes from 1 to 0 inside the Death call, before any frame has run.
    EXPECT_EQ(level.qm().Amount->at(0), 0);
    EXPECT_TRUE(level.shown("ArrowTiger"));
    level.frame();
    EXPECT_EQ(level.world().findByPath("meadowAnimals/Deer"), nullptr);
    auto* corpse = level.world().find("DeerCorpse(Clone)");
    ASSERT_NE(corpse, nullptr);
    // Where the deer fell, standing on the ground.
    EXPECT_NEAR(corpse->transform().position().x, at.x, 1e-3f);
    EXPECT_NEAR(corpse->transform().position().z, at.z, 1e-3f);

    // Without a corpse template it is only removed, with a line saying so.
    auto& rabbit = *level.at("meadowAnimals/Rabbit").getComponent<StatusC>();
    // An emptied template reference stands for an animal with no corpse assigned.
    rabbit.deathBody = {};
    engine::LogCapture log;
    rabbit.Death();
    EXPECT_TRUE(log.contains("This Object didn't assign the Death Body"));
    EXPECT_TRUE(log.contains("Rabbit"));
}

TEST(Death, AFuriousKillReportsTheNameInLowerCaseAndLeavesNoCorpse) {
    Level level({{"Tutorial", 1}, {"Quest", 0}});
    level.frame();
    auto& deer = level.at("meadowAnimals/Deer");
    engine::LogCapture log;
    // The call goes to the killer's record with the victim as argument, unlike Death, which runs
    // on the victim's own record.
    level.at("SnowLeopard").getComponent<StatusC>()->FuriousKill(deer, nullptr);
    EXPECT_TRUE(log.contains("Deer"));
    EXPECT_TRUE(log.contains("deer"));
    // The quest waits for "Deer", so the reported "deer" does not match and the count stays at 1.
    EXPECT_EQ(level.qm().Amount->at(0), 1) << "objectives compare names exactly";
    level.frame();
    EXPECT_EQ(level.world().findByPath("meadowAnimals/Deer"), nullptr);
    EXPECT_EQ(level.world().find("DeerCorpse(Clone)"), nullptr);
}

TEST(Marks, EachEnemyWithoutAMarkTakesOneFreeMarkOfItsName) {
    Level level({{"Tutorial", 0}});
    level.frame();
    // The return type is written out because a plain lambda would return a copy of the component
    // instead of a reference to it.
    auto mark = [&](const std::string& name) -> game::MinimapMark& {
        auto& o = level.world().createObject(name);
        o.setTag("Mark");
        return o.addComponent<game::MinimapMark>();
    };
    auto& taken = level.world().createObject("Other");
    auto& free1 = mark("LynxMark");
    auto& free2 = mark("LynxMark");
    auto& bound = mark("LynxMark");
    // A mark that already has a target must be passed over, even though its name fits.
    bound.target = taken.handle();
    auto& stranger = mark("WolfMark");
    engine::LogCapture log;
    // Added after the marks, so they are all present when the first frame makes it look for one.
    auto& lynx = animal(level, "Lynx", "Enemy");
    level.frame();
    EXPECT_TRUE(log.contains("No Minimap Mark in StatusC for Lynx"));
    EXPECT_TRUE(log.contains("Assigning Mark to Lynx"));
    EXPECT_EQ(free1.target.get(), &lynx.gameObject());
    EXPECT_EQ(free2.target.get(), nullptr) << "left for the next lynx";
    EXPECT_EQ(bound.target.get(), &taken);
    EXPECT_EQ(stranger.target.get(), nullptr);
    auto& secondLynx = animal(level, "Lynx", "Enemy");
    level.frame();
    // The first and third marks are in use by now, which leaves the second for this lynx.
    EXPECT_EQ(free2.target.get(), &secondLynx.gameObject());

    // An ally without a mark only logs; one with a mark shows it.
    auto& ownMark = level.world().createObject("Own");
    ownMark.setActive(false);
    auto& ally = animal(level, "Lynx", "Ally");
    // Freed again so that a fitting mark is within the ally's reach; it must still be empty after
    // the frame.
    free1.target = {};
    auto& marked = animal(level, "Marked", "Enemy");
    // Assigned by hand and hidden, so the check on it shows that the frame switches on a mark the
    // record already holds.
    marked.minimapMark = ownMark.handle();
    level.frame();
    EXPECT_EQ(free1.target.get(), nullptr);
    EXPECT_TRUE(ownMark.activeSelf());
    (void)ally;
}
