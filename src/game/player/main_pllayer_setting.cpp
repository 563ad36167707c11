#include "game/player/main_pllayer_setting.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/analytics.h"
#include "engine/settings/settings_store.h"
#include "game/frontend/inapp_script.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

namespace {

void dressTree(engine::Transform& part, const engine::MaterialSpec& material) {
    if (auto* renderer = part.gameObject().getComponent<engine::MeshRenderer>()) {
        if (!renderer->currentMaterial().texture.empty()) {
            renderer->setMaterials({material});
            renderer->setMaterialIndex(0);
        }
    }
    for (auto* child : part.children()) {
        dressTree(*child, material);
    }
}

const engine::MaterialSpec& skin(const std::vector<engine::MaterialSpec>& list, int index,
                                 const engine::Component& self) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        missingReference(self, "PlayerTextures[" + std::to_string(index) + "]");
    }
    return list[static_cast<std::size_t>(index)];
}

} // namespace

void MainPllayerSetting::dress(engine::GameObject& model, const engine::MaterialSpec& material) {
    dressTree(model.transform(), material);
}

void MainPllayerSetting::start() {
    if (auto* analytics = service<engine::Analytics>(*this, "analytics")) {
        analytics->customEvent("Player_Selected", {{"Player", InappScript::count}});
        analytics->logEvent("Player_Selected", "Player", InappScript::count);
    }
    const engine::MaterialSpec& chosen = skin(PlayerTextures, InappScript::count, *this);
    for (std::size_t i = 0; i < Player.size(); ++i) {
        engine::GameObject& model = requireAt(Player, static_cast<long long>(i), *this, "Player");
        dress(model, chosen);
    }
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (store && store->getInt(keys::Tutorial) == 0 && Player.size() > 1) {
        dress(requireAt(Player, 1, *this, "Player"), skin(PlayerTextures, 1, *this));
    }
}

PROWL_COMPONENT(MainPllayerSetting) {
    t.field("Player", &MainPllayerSetting::Player)
        .field("PlayerTextures", &MainPllayerSetting::PlayerTextures);
}

} // namespace game
