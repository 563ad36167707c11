/*
 * Runs the snowfall cycle and the day/night switch in small hand-built worlds and compares what
 * each leaves shown. The snow tests advance the world's clock, and StandInLevel supplies the
 * player whose place the snow takes, so the outcome depends on when the cat moves or is destroyed.
 * The day and night tests step a single frame, in which the switcher finds the camera in use, and
 * then call its switches directly. Both fixtures hand the component its objects as handles before
 * the first step.
 */
#include "../support/stand_in_level.h"
#include "engine/core/world.h"
#include "game/story/day_night.h"
#include "game/story/weather_system.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Snowfall : testing::Test {
    // Declared first because the references below are initialised from it, in order of
    // declaration.
    World world;
    GameObject& manager = world.createObject("GameManager");
    game_test::StandInLevel& level = manager.addComponent<game_test::StandInLevel>();
    GameObject& cat = world.createObject("SnowLeopard");
    GameObject& snow = world.createObject("Snowfall");
    game::WeatherSystem* weather = nullptr;

    Snowfall() {
        level.player = cat.handle();
        snow.transform().setPosition({0, 12, 0});
        cat.transform().setPosition({40, 2, -30});
        weather = &manager.addComponent<game::WeatherSystem>();
        weather->snow = snow.handle();
    }
    // Steps until the clock reaches t; the small allowance keeps rounding in the summed 0.1 s
    // steps from adding one more. Time only goes forward, so a t already passed does nothing.
    void secondsTo(double t) {
        while (world.time().time + 1e-6 < t) {
            world.step(0.1f);
        }
    }
};

TEST_F(Snowfall, HiddenForTheDelayThenShownOverThePlayerForFiveSecondsMore) {
    // (time, shown, where the snow is placed): the cycle is 20 s hidden, 25 s shown.
    struct Step {
        double at;
        bool shown;
        Vec3 placed;
    };
    const Vec3 second{-70, 5, 12};
    const Step steps[] = {
        {1.0, false, {0, 12, 0}},     {19.8, false, {0, 12, 0}},    {20.3, true, {40, 12, -30}},
        {44.8, true, {40, 12, -30}},  {45.5, false, {40, 12, -30}}, {65.5, true, {-70, 12, 12}},
        {90.7, false, {-70, 12, 12}},
    };
    // One world runs through the whole table, so the times must rise. The cat is moved after the
    // 45.5 s check, with the snow hidden, and at 65.5 s the snow has the cat's new x and z, -70
    // and 12, with its own height of 12 instead of the cat's 5.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        if (s.at > 46.0) {
            cat.transform().setPosition(second); // it walked off while the sky was clear
        }
        secondsTo(s.at);
        EXPECT_EQ(snow.activeSelf(), s.shown);
        EXPECT_EQ(snow.transform().position(), s.placed) << "its own height is kept";
    }
}

TEST_F(Snowfall, ItDoesNotFollowThePlayerWhileFalling) {
    secondsTo(21.0);
    cat.transform().setPosition({100, 0, 100});
    secondsTo(30.0);
    EXPECT_EQ(snow.transform().position(), Vec3(40, 12, -30));
}

TEST_F(Snowfall, TheCycleStopsForGoodOnceThePlayerIsGone) {
    secondsTo(21.0);
    EXPECT_TRUE(snow.activeSelf());
    // Gone one second into a fall: that fall must still end, by 46 s, though no player is left.
    world.destroy(cat);
    secondsTo(46.0);
    EXPECT_FALSE(snow.activeSelf());
    secondsTo(200.0);
    EXPECT_FALSE(snow.activeSelf()) << "never shown again";
}

struct DayAndNight : testing::Test {
    World world;
    GameObject& day = world.createObject("Day");
    GameObject& night = world.createObject("Night");
    GameObject& cam1 = world.createObject("MainCamera");
    GameObject& cam2 = world.createObject("MainCamera2");
    GameObject& cam3 = world.createObject("MainCamera3");
    GameObject& nightCam = world.createObject("NightCam");
    game::DayNight& switcher = world.createObject("GameManager").addComponent<game::DayNight>();

    DayAndNight() {
        switcher.Day = day.handle();
        switcher.Night = night.handle();
        switcher.Cams = {cam1.handle(), cam2.handle(), cam3.handle()};
        switcher.NightCam = nightCam.handle();
    }
    // One digit per object in the list's order: "101000" means the day set and the first camera
    // are on and the rest off.
    std::string shown() const {
        std::string s;
        for (const GameObject* o : {&day, &night, &cam1, &cam2, &cam3, &nightCam}) {
            s += o->activeSelf() ? '1' : '0';
        }
        return s;
    }
};

TEST_F(DayAndNight, TheNightSwapsTheSetsAndTheShownCamera) {
    // Which cameras the level shows before the first frame, and what each switch leaves shown
    // (day, night, the three cameras, the night camera).
    struct Case {
        bool cams[3];
        const char* atNight;
        const char* inTheMorning;
    };
    const Case cases[] = {
        {{true, false, false}, "010001", "101000"},
        {{false, true, false}, "010001", "100100"},
        {{true, false, true}, "011001", "101010"}, // the last shown one is the player's
        {{false, false, false}, "010001", "100000"},
    };
    // The cases share one switcher, so the objects and the switcher's own state are reset by hand;
    // the step then lets it look at the cameras afresh.
    for (const Case& c : cases) {
        cam1.setActive(c.cams[0]);
        cam2.setActive(c.cams[1]);
        cam3.setActive(c.cams[2]);
        day.setActive(true);
        night.setActive(false);
        nightCam.setActive(false);
        switcher.MainCam = {};
        switcher.startFlow = true;
        world.step(0.1f);
        switcher.startNight();
        EXPECT_EQ(shown(), c.atNight);
        switcher.startDay();
        EXPECT_EQ(shown(), c.inTheMorning);
    }
}

TEST_F(DayAndNight, AMorningWithoutANightOnlyHidesTheNight) {
    night.setActive(true);
    nightCam.setActive(true);
    cam2.setActive(false);
    cam3.setActive(false);
    world.step(0.1f);
    switcher.startDay();
    EXPECT_EQ(shown(), "101000");
}

} // namespace
