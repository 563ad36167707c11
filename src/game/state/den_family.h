#pragma once

namespace engine {
class GameObject;
}

namespace game {

// What a night at the den asks of the family (mate and cubs). The module that gives the family
// its behaviour implements it; without one the night passes with the family as it stands.
class DenFamily {
public:
    virtual ~DenFamily() = default;

    // Night falls with the player asleep at the den: the family lies down beside it.
    virtual void sleepBeside(engine::GameObject& player) = 0;
    // Morning: the family gets up and goes on as it did before the night.
    virtual void wakeUp() = 0;
};

} // namespace game
