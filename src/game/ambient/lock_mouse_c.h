#pragma once

#include "engine/core/component.h"

namespace game {

// Keeps the desktop cursor inside the window while the level plays. Menus and panels pause the
// game, so the cursor goes free when time stops and is locked again when it runs; leaving the
// scene frees it.
class LockMouseC : public engine::Component {
public:
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void lock(bool locked);
    bool running_ = true;
};

} // namespace game
