#pragma once

namespace game {

// The level's day and night, as the player's sleep asks for them. The story module's DayNight
// implements it; find it with findImplementation<NightSwitch>().
class NightSwitch {
public:
    virtual ~NightSwitch() = default;

    virtual void startNight() = 0;
    virtual void startDay() = 0;
};

} // namespace game
