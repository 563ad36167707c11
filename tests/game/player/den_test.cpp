/*
 * Plays the cat through the things around its den: food, water, the home trigger, the eat button,
 * jumping, sleeping and the dodge roll. Den adds the level's objects to PlayerLevel, links them to
 * the control and sets the goals. Tests mostly call the trigger and button handlers directly or
 * press a key, then step the world. Some effects show at once, others after a frame or some
 * seconds, so the place of each check matters. Tables run in one level, so their rounds reset the
 * quest, food and health they depend on.
 */
#include "engine/animation/animation.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/player_records.h"
#include "game/quest/collection_quest.h"
#include "game/quest/points_and_destinations.h"
#include "game/story/day_night.h"
#include "player_fixture.h"

#include <gtest/gtest.h>
#include <optional>

using namespace engine;

namespace {

// The playable cat in a level with the den's pieces: the trail and trigger point objectives, the
// day and night sets with their cameras, the water warning and the den's pop-up.
struct Den : testing::Test, player_test::PlayerLevel {
    game::CollectionQuest& trail = manager.addComponent<game::CollectionQuest>();
    game::PointsAndDestinations& points = manager.addComponent<game::PointsAndDestinations>();
    game::DayNight& dayNight = manager.addComponent<game::DayNight>();
    GameObject& day = world.createObject("Day");
    GameObject& night = world.createObject("Night");
    GameObject& dayCam = world.createObject("MainCamera");
    GameObject& nightCam = world.createObject("NightCam");
    GameObject& waterText = world.createObject("WaterText");
    GameObject& popUp = world.createObject("HomePopUp");
    GameObject& mate = world.createObject("Mate");
    GameObject& mateDouble = world.createObject("MateDouble");

    Den() {
        dayNight.Day = day.handle();
        dayNight.Night = night.handle();
        dayNight.Cams = {dayCam.handle()};
        dayNight.NightCam = nightCam.handle();
        // The level opens by day: the night set, its camera and the water text start hidden.
        night.setActive(false);
        nightCam.setActive(false);
        waterText.setActive(false);
        control.waterText = waterText.handle();
        control.HomePopUp = popUp.addComponent<Image>().handle<Image>();
        // The mate and its double are a pair: the sleep in quest 15 hides the first and shows the
        // second.
        quest.OrgnalPlayers = {mate.handle()};
        quest.DumyPlayers = {mateDouble.handle()};
        mateDouble.setActive(false);
        status.maxHealth = 200;
        status.health = 200;
        control.EatingAnim = "Eat";
        // Startup runs before the goals are written, so the tests see the values below.
        frames(5);
        *quest.target = {"Meat", "Destination"};
        *quest.Amount = {5, 1};
    }

    // Parked at (30, 0, 30); tests report its contacts by hand through touch and leave.
    GameObject& thing(const std::string& name, const std::string& tag = "Untagged") {
        GameObject& o = world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition({30, 0, 30});
        o.addComponent<SphereCollider>().setTrigger(true);
        return o;
    }
    // Runs the handler at once, without a physics step. The object needs a collider, since the
    // pointer is dereferenced; thing always adds one.
    void touch(GameObject& o) { control.onTriggerEnter(*o.getComponent<Collider>()); }
    void leave(GameObject& o) { control.onTriggerExit(*o.getComponent<Collider>()); }
    // Index 0 is the goal named "Meat", set to 5 by the fixture.
    int meatLeft() const { return (*quest.Amount)[0]; }
    bool eatShown() const { return eatButton.activeSelf(); }
};

TEST_F(Den, EveryRowThatMatchesReactsInTableOrder) {
    struct Case {
        const char* name;
        const char* tag;
        int quest;
        bool hidden;      // hidden by the reaction
        bool removed;     // taken out of the scene
        int meatCounted;  // meat credited to the level
        bool destination; // the tally starts at 1 this frame
        bool eatOffered;  // the eat button shows and the object is the chosen food
        bool warned;      // the water text shows
    };
    // Name and tag are matched separately, and more than one match may act on the same touch.
    // "Meat" tagged "Food" is taken away and also offered as food; untagged "Meat(Clone)" is only
    // taken away. "Destination" tagged "WaterDead" in quest 3 starts the tally and shows the
    // warning. The quest decides the credit: meat counts in quest 8 but not in 3, and a
    // destination does nothing in 2 or 5. The last row shows that case matters.
    const Case cases[] = {
        {"Meat", "Food", 8, false, true, 1, false, true, false},
        {"Meat(Clone)", "Food", 8, false, true, 1, false, true, false},
        {"Meat", "Food", 3, false, true, 0, false, true, false},
        {"Meat(Clone)", "Untagged", 1, false, true, 0, false, false, false},
        {"Mushroom(Clone)", "Food", 1, false, false, 0, false, true, false},
        {"Destination", "Destination", 0, true, false, 0, true, false, false},
        {"Destination", "Untagged", 3, true, false, 0, true, false, false},
        {"Destination", "Destination", 8, true, false, 0, true, false, false},
        {"Destination", "Destination", 12, true, false, 0, true, false, false},
        {"Destination", "Destination", 5, false, false, 0, false, false, false},
        {"Destination", "Destination", 2, false, false, 0, false, false, false},
        {"Warning", "WaterDead", 4, true, false, 0, false, false, true},
        {"Destination", "WaterDead", 3, true, false, 0, true, false, true},
        {"Rock", "Untagged", 8, false, false, 0, false, false, false},
        {"meat", "food", 8, false, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " tagged " + c.tag + " in quest " +
                     std::to_string(c.quest));
        quest.questId = c.quest;
        quest.counter = 0;
        *quest.Amount = {5, 1};
        eatButton.setActive(false);
        control.chosenFood = {};
        GameObject& o = thing(c.name, c.tag);
        // The object may be destroyed in the frame below, which would leave the reference
        // dangling; the handle turns empty instead.
        const Handle<GameObject> kept = o.handle();
        touch(o);
        EXPECT_EQ(quest.counter, c.destination ? 1 : 0);
        EXPECT_EQ(meatLeft(), 5 - c.meatCounted);
        EXPECT_EQ(eatShown(), c.eatOffered);
        EXPECT_EQ(control.chosenFood.get() == &o, c.eatOffered);
        // Checked before the frame, because hiding happens during the touch. Removal shows only
        // after the frame, so removed meat still counts as active here.
        EXPECT_EQ(!o.activeSelf(), c.hidden);
        EXPECT_EQ(waterText.activeSelf(), c.warned);
        quest.counter = 0; // the level's own tally is switched off here
        frame();
        EXPECT_EQ(!kept, c.removed);
        if (kept) {
            // Only objects that the reaction left alive are cleaned up here.
            world.destroy(*kept);
        }
        seconds(3.2f);
        EXPECT_FALSE(waterText.activeSelf()) << "the warning lasts 3 s";
    }
}

TEST_F(Den, WaterKillsTheCatAtAnyHealth) {
    // Links the cat's status to the level, so that its death can set the quest.death flag read
    // below.
    status.questM = quest.handle<game::LevelEvents>();
    // What the death snapshot saves.
    cat.addComponent<game::InventoryC>();
    cat.addComponent<game::QuestStatC>();
    cat.addComponent<game::SkillWindowC>();
    // 100000 is far above the maximum of 200, so the water cannot simply be taking a fixed amount
    // of health.
    for (int health : {200, 1, 100000}) {
        SCOPED_TRACE(health);
        // Cleared each round, or the first death would make the later rounds pass by themselves.
        quest.death = false;
        status.health = health;
        // The lost level's panels are not in this level: their missing references are logged.
        world.guarded([&] { touch(thing("WaterCollide")); });
        EXPECT_TRUE(quest.death) << "the level is lost";
    }
}

TEST_F(Den, TheDenPopUpShowsFromQuestThreeWhileTheCatIsInside) {
    struct Case {
        int quest;
        bool shownInside;
    };
    // 2 and 3 lie on either side of the limit.
    for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{15, true}}) {
        SCOPED_TRACE(c.quest);
        quest.questId = c.quest;
        GameObject& home = thing("HomeCollider");
        touch(home);
        // The pop-up follows the flag during a step, so a frame is needed after entering and after
        // leaving.
        frame();
        // The flag is set in any of these quests; the quest decides only whether the picture is
        // shown.
        EXPECT_TRUE(control.showHomePopUp);
        EXPECT_EQ(popUp.activeSelf(), c.shownInside);
        leave(home);
        frame();
        EXPECT_FALSE(control.showHomePopUp);
        EXPECT_FALSE(popUp.activeSelf());
        world.destroy(home);
    }
}

// Leaving clears neither chosenFood nor eats, and a press made later still works because of that.
TEST_F(Den, LeavingFoodHidesTheButtonButTheFoodStaysChosen) {
    GameObject& food = thing("Mushroom(Clone)", "Food");
    touch(food);
    EXPECT_TRUE(eatShown());
    leave(food);
    EXPECT_FALSE(eatShown());
    EXPECT_EQ(control.chosenFood.get(), &food);
    EXPECT_TRUE(control.eats);
}

TEST_F(Den, TheEatButtonAcrossTheCasesOfAMeal) {
    struct Case {
        const char* what;
        bool foodInReach; // food was touched before the press
        bool foodGone;    // the food is removed mid-meal
        int quest;
        int healthBefore;
        int healthAfter; // 2 s after the press
        int meatCounted;
    };
    // A meal gives 40 health: 100 becomes 140, and 180 stops at 200 instead of 220. Meat is
    // counted only in quest 1 and only if the food is still there at the end; losing it mid-meal
    // costs the count but not the healing.
    const Case cases[] = {
        {"before any food", false, false, 1, 100, 100, 0},
        {"at food in quest 1", true, false, 1, 100, 140, 1},
        {"at food in another quest", true, false, 3, 100, 140, 0},
        {"food destroyed mid-meal", true, true, 1, 100, 140, 0},
        {"healing stops at the maximum", true, false, 4, 180, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quest.questId = c.quest;
        *quest.Amount = {5, 1};
        // eats stays set once food has been touched, so without this reset a row with no food
        // would heal if it came after one with food.
        control.eats = false;
        control.chosenFood = {};
        status.health = c.healthBefore;
        Handle<GameObject> food;
        if (c.foodInReach) {
            food = thing("Mushroom(Clone)", "Food").handle();
            touch(*food);
        }
        control.EatDown();
        // The press starts the eat bar and stops the cat even without food; only the animation and
        // the healing depend on it.
        EXPECT_TRUE(control.eat);
        EXPECT_EQ(speeds(), Vec2(0, 0));
        // Moves the animation on by itself, so that the clip can be checked while no world time
        // has passed for the meal.
        animation.tick(0.3f);
        EXPECT_EQ(animation.isPlaying("Eat"), c.foodInReach);
        if (c.foodGone) {
            world.destroy(*food);
        }
        // The checks at 1.9 s and 2.1 s enclose the moment the meal takes effect.
        seconds(1.9f);
        EXPECT_EQ(status.health, c.healthBefore) << "nothing yet before 2 s";
        seconds(0.2f);
        EXPECT_EQ(status.health, c.healthAfter);
        EXPECT_EQ(meatLeft(), 5 - c.meatCounted);
        // The eaten food is gone only after another step. In the row without food the handle was
        // empty from the start.
        frame();
        EXPECT_FALSE(food) << "the meal leaves nothing of the food";
        EXPECT_FALSE(control.eat) << "the eat bar has run out";
    }
}

// The food is left and destroyed before the press, yet eats is still set, so the health rises from
// 50 to 50 + 40 = 90.
TEST_F(Den, OnceFoodHasBeenInReachALaterPressStillHeals) {
    GameObject& food = thing("Mushroom(Clone)", "Food");
    touch(food);
    leave(food);
    world.destroy(food);
    frame();
    status.health = 50;
    control.EatDown();
    seconds(2.1f);
    EXPECT_EQ(status.health, 90);
}

TEST_F(Den, ASecondPieceInReachIsOfferedAfterTheFirst) {
    GameObject& first = thing("Mushroom(Clone)", "Food");
    GameObject& second = thing("Mushroom(Clone)", "Food");
    const Handle<GameObject> firstKept = first.handle();
    const Handle<GameObject> secondKept = second.handle();
    touch(first);
    // The latest touch decides what is chosen, so the press below is for the second piece.
    touch(second);
    control.EatDown();
    seconds(2.1f);
    // When the meal ends, the piece that was touched earlier becomes the chosen one again and the
    // button returns.
    EXPECT_TRUE(eatShown());
    EXPECT_EQ(control.chosenFood.get(), &first);
    // The eaten piece disappears in this step, so the handles are compared after it.
    frame();
    EXPECT_FALSE(secondKept) << "the piece pressed for is the one eaten";
    EXPECT_TRUE(firstKept);
    seconds(1.5f);
    EXPECT_FALSE(control.eat) << "the bar has run out";
    EXPECT_TRUE(eatShown()) << "and the piece left is still offered";
    // Eaten too, nothing is left to offer.
    control.EatDown();
    seconds(3.0f);
    EXPECT_FALSE(eatShown());
}

TEST_F(Den, AJumpIsRefusedWithinItsWindUpAndSevenTenths) {
    // Space at these times (s); a jump starts on the first press and the first once the
    // standing wind-up (0.12 s) and the 0.7 s from the take-off are over.
    struct Press {
        float at;
        bool starts;
    };
    // The first jump takes off at 0.12 s and blocks others until 0.82 s, so the press at 0.75 s is
    // refused although 0.7 s have passed since the first press. The one at 0.9 s takes off at 1.02
    // s and blocks until 1.72 s, which refuses 1.65 s and allows 1.8 s.
    const Press presses[] = {{0.0f, true},  {0.3f, false},  {0.75f, false}, {0.9f, true},
                             {1.3f, false}, {1.65f, false}, {1.8f, true}};
    float now = 0.0f;
    int jumps = 0;
    int expected = 0;
    bool was = false;
    for (const Press& p : presses) {
        // now holds the time already played, including the one step of each press, so every press
        // comes at its own time from the start.
        seconds(p.at - now);
        now = p.at;
        was = control.alwJump;
        input.pressKey("space");
        frame();
        input.releaseKey("space");
        now += world.time().fixedDeltaTime;
        // Counts only a change of alwJump from false to true in the step of the press, so a jump
        // still under way is not counted twice.
        jumps += control.alwJump && !was ? 1 : 0;
        was = control.alwJump;
        expected += p.starts ? 1 : 0;
        EXPECT_EQ(jumps, expected) << "press at " << p.at;
    }
}

TEST_F(Den, APlainSleepIsANightOfThreeSeconds) {
    // Sleeping is given its quest through the stored setting, while the trigger tests above set
    // quest.questId.
    settings.setInt(game::keys::Quest, 4);
    control.showHomePopUp = true;
    control.Sleep();
    EXPECT_FALSE(control.showHomePopUp);
    EXPECT_FALSE(day.activeSelf());
    EXPECT_TRUE(night.activeSelf());
    EXPECT_FALSE(dayCam.activeSelf());
    EXPECT_TRUE(nightCam.activeSelf());
    // Still night at 2.9 s and day again at 3.1 s, which encloses the 3 s.
    seconds(2.9f);
    EXPECT_TRUE(night.activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(day.activeSelf());
    EXPECT_FALSE(night.activeSelf());
    EXPECT_TRUE(dayCam.activeSelf());
    EXPECT_FALSE(nightCam.activeSelf());
    EXPECT_TRUE(motor.canControl);
}

TEST_F(Den, SleepingInQuestFifteenLeavesTheCatWithoutControl) {
    settings.setInt(game::keys::Quest, 15);
    control.Sleep();
    EXPECT_TRUE(night.activeSelf());
    EXPECT_FALSE(motor.canControl);
    // This night lasts longer than the plain one: the day is back only about 5 s after the call.
    seconds(5.1f);
    EXPECT_TRUE(day.activeSelf());
    EXPECT_FALSE(mate.activeSelf()) << "the doubles take the morning";
    EXPECT_TRUE(mateDouble.activeSelf());
    // Another 3 s, the length of a plain night, must not bring the control back either.
    seconds(3.0f);
    EXPECT_FALSE(motor.canControl);
}

TEST_F(Den, WithoutADayNightSwitchTheSleepStillEnds) {
    world.destroy(dayNight);
    frame();
    // Empties the control's link as well, so that each switch finds nothing assigned and logs it.
    control.daynight = {};
    settings.setInt(game::keys::Quest, 15);
    // The log is shared by the whole program, so the test compares with the count before the sleep
    // instead of with 0.
    const std::size_t before = Log::instance().count("daynight is not assigned");
    control.Sleep();
    seconds(5.2f);
    EXPECT_TRUE(mateDouble.activeSelf());
    // One switch to night and one to day make two lines. The mates still change places, so the
    // sleep runs to its end without the switch.
    EXPECT_EQ(Log::instance().count("daynight is not assigned"), before + 2)
        << "one line for each switch asked for";
}

TEST_F(Den, TheDodgeRollSpendsStaminaAndMakesTheCatUntouchableForHalfASecond) {
    control.dodgeRollSetting.canDodgeRoll = true;
    control.dodgeRollSetting.dodgeForward = "DodgeForward";
    control.stamina = 100;
    input.pressKey("C");
    frame();
    input.releaseKey("C");
    EXPECT_TRUE(control.dodging);
    EXPECT_TRUE(status.dodge);
    EXPECT_FALSE(motor.canControl);
    // The roll costs 25 of the 100 stamina, taken when it starts.
    EXPECT_FLOAT_EQ(control.stamina, 75.0f);
    // Just past the half second, by which time the control is back and the untouchable state is
    // over.
    seconds(0.55f);
    EXPECT_FALSE(control.dodging);
    EXPECT_FALSE(status.dodge);
    EXPECT_TRUE(motor.canControl);
    EXPECT_TRUE(control.recover);
}

// The same key press as in the test above; with canDodgeRoll off it must do nothing.
TEST_F(Den, WithoutTheSettingNoKeyStartsARoll) {
    control.dodgeRollSetting.canDodgeRoll = false;
    input.pressKey("C");
    frame();
    input.releaseKey("C");
    EXPECT_FALSE(control.dodging);
}

} // namespace
