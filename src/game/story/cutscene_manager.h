#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// The quest-opening camera flight: from a per-quest start point towards a per-quest actor,
// looking at it, for as long as the level driver asks.
class CutsceneManager : public engine::Component {
public:
    struct Scenes {
        engine::Handle<engine::GameObject> actor;
        engine::Handle<engine::GameObject> initialPoint;
        static void describe(engine::RecordBuilder<Scenes>& r);
    };

    std::vector<Scenes> scene;
    float speed = 0.0f;
    // The flight closes in no nearer than this to the actor's point, so a start point authored
    // too close for the flight's length never puts the camera inside the actor.
    float stopDistance = 6.0f;
    bool started = false;
    int questNo = 0;

    void StartCutscene(int quest, float time);
    void update() override;

private:
    engine::Task flight(float time);
    const Scenes& entry() const;
};

} // namespace game
