#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/state/class_wide.h"

namespace game {

// Lives across every scene and owns the time scale: 1, or 0 while a level menu has paused the
// game, and 0 behind its notice while the device is offline.
class ConnectionGuardC : public engine::Component {
public:
    // A level menu has paused the game.
    static inline ClassWide<bool> new_check{false};
    // The offline pause is off for this run (--offline-ok); the stored "OfflineOk" = 1 does the
    // same for good.
    static inline bool offlinePauseOff = false;

    engine::Handle<engine::GameObject> Internet_canvas;

    void awake() override;
    void onEnable() override;
    void update() override;
    // The notice's button: stores the offline pause as off (as the options' switch does), so
    // the game runs on at once and stays unpaused offline until the player turns it back on.
    void PlayOffline();

private:
    bool enabledOnce_ = false;
    bool pauseOff() const;
};

} // namespace game
