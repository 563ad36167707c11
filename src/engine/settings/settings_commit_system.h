#pragma once

#include "engine/core/system.h"
#include "engine/settings/settings_store.h"

namespace engine {

// Persists the frame's settings writes once the frame is over. Add it to the world after the
// store is provided to world.services().
class SettingsCommitSystem final : public System {
public:
    SystemPlace place() const override { return SystemPlace::Settings; }
    explicit SettingsCommitSystem(SettingsStore& store) : store_(store) {}
    void endFrame(World& /*world*/) override { store_.commit(); }

private:
    SettingsStore& store_;
};

} // namespace engine
