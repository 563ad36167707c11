/*
 * Reports the selected character to analytics when that service exists, then puts the matching
 * skin on each listed model. While the stored tutorial value is 0, a last step gives the second
 * model its own skin again.
 */
#include "game/player/main_pllayer_setting.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/model_rig.h"
#include "engine/services/analytics.h"
#include "engine/settings/settings_store.h"
#include "game/frontend/inapp_script.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

namespace {

// An index outside the list is reported with its number, such as "PlayerTextures[3]" for a list of
// three.
int skinAt(const std::vector<int>& list, int index, const engine::Component& self) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        missingReference(self, "PlayerTextures[" + std::to_string(index) + "]");
    }
    return list[static_cast<std::size_t>(index)];
}

} // namespace

// The rig may sit on a child, so the model's root can be passed in.
bool MainPllayerSetting::dress(engine::GameObject& model, int skin) {
    auto* rig = model.getComponentInChildren<engine::ModelRig>(true);
    if (!rig) {
        return false;
    }
    rig->setSkin(skin);
    return true;
}

void MainPllayerSetting::start() {
    if (auto* analytics = service<engine::Analytics>(*this, "analytics")) {
        analytics->customEvent("Player_Selected", {{"Player", InappScript::count}});
        analytics->logEvent("Player_Selected", "Player", InappScript::count);
    }
    const int chosen = skinAt(PlayerTextures, InappScript::count, *this);
    for (std::size_t i = 0; i < Player.size(); ++i) {
        engine::GameObject& model = requireAt(Player, static_cast<long long>(i), *this, "Player");
        // A model without a rig is logged and the loop goes on to dress the rest.
        if (!dress(model, chosen)) {
            engine::log(gameObject().name() + ": MainPllayerSetting: " + model.name() +
                        " has no ModelRig to dress");
        }
    }
    auto* store = service<engine::SettingsStore>(*this, "settings");
    // Must follow the loop, which would otherwise overwrite it. With choice 2 and the default
    // list, all models get skin 2 and then model 1 gets skin 1.
    if (store && store->getInt(keys::Tutorial) == 0 && Player.size() > 1) {
        dress(requireAt(Player, 1, *this, "Player"), skinAt(PlayerTextures, 1, *this));
    }
}

PROWL_COMPONENT(MainPllayerSetting) {
    t.field("Player", &MainPllayerSetting::Player)
        .field("PlayerTextures", &MainPllayerSetting::PlayerTextures);
}

} // namespace game
