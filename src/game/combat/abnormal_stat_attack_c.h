#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"

#include <string>

namespace game {

// A damage volume that may also poison, silence, stun or web up what it hits.
class AbnormalStatAttackC : public engine::Component {
public:
    enum class AbStat { Poison = 0, Silence = 1, Stun = 2, WebbedUp = 3 };

    AbStat inflictStatus = AbStat::Poison;
    int chance = 100;
    // Seconds, or for poison the tick count (rounded down).
    float statusDuration = 5.5f;
    std::string shooterTag = "Player";

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    // The side rules for an object that entered the volume.
    void contact(engine::GameObject& other);
    // The chance roll, then the status on the target's record (its resistance decides there).
    void InflictAbnormalStats(engine::GameObject* target);
};

} // namespace game

template <> struct engine::EnumNames<game::AbnormalStatAttackC::AbStat> {
    static constexpr std::string_view names[] = {"Poison", "Silence", "Stun", "WebbedUp"};
};
