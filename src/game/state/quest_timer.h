#pragma once

namespace game {

// The level's time budget as the HUD reads it (100 at a quest's start, counting down). The quest
// module's QuestProgress implements it; find it with findImplementation<QuestTimer>().
class QuestTimer {
public:
    virtual ~QuestTimer() = default;
    virtual double getTime() const = 0;
};

} // namespace game
