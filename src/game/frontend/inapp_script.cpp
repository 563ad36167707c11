/*
 * Runs the mode and skin selection screen on top of the settings store, which holds coins,
 * purchases, the free-mode lock and the chosen mode. The static count is the skin being previewed,
 * owned or not. Each frame, update credits free coins, redraws the coin text, outlines, price
 * marks and buttons from the store, and then handles menu keys. GetFunction opens a panel
 * according to the balance, Unlock makes the purchase, and PlayLevel replaces a skin that is not
 * owned with skin 0 before loading.
 */
#include "game/frontend/inapp_script.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/model_rig.h"
#include "engine/services/advertising.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/html_colour.h"
#include "engine/ui/widgets.h"
#include "game/frontend/click_sound.h"
#include "game/frontend/free_coins.h"
#include "game/frontend/mainmenu.h"
#include "game/frontend/menu_keys.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

namespace {

// Multipliers for a button's base colour: white leaves it unchanged, the grey darkens it. Both
// literals must parse, as the results are dereferenced without a check.
const engine::Vec4 kDimmed = *engine::parseHtmlColour("#BEB1B1");
const engine::Vec4 kLit = *engine::parseHtmlColour("#FFFFFF");

void setOutline(engine::GameObject& object, bool on) {
    if (auto* outline = object.getComponent<engine::Outline>()) {
        outline->setEnabled(on);
    }
}

// The mode buttons keep their own colour; the choice lights one and dims the other.
void tint(engine::GameObject& object, const engine::Vec4& authored, const engine::Vec4& by) {
    // Multiplies the base colour passed in, not the colour the image shows now. An object without
    // an image is left alone.
    if (auto* image = object.getComponent<engine::Image>()) {
        image->colour = authored * by;
    }
}

// Falls back to white, which is neutral when multiplied by a tint.
engine::Vec4 colourOf(const engine::GameObject& object) {
    const auto* image = object.getComponent<engine::Image>();
    return image ? image->colour : engine::Vec4(1.0f);
}

// Indexed by skin. Slot 0 has no key because the first skin is free, so the range is checked
// before this table is used.
const std::string_view kOwnedKey[3] = {{}, keys::plr1, keys::plr2};

} // namespace

// Asks the store on every call, so a purchase shows without refreshing a cache. Without a store,
// skins 1 and 2 count as not owned while skin 0 stays available.
bool InappScript::skinOwned(int skin) const {
    if (skin <= 0 || skin > 2) {
        return skin == 0;
    }
    auto* store = world().services().get<engine::SettingsStore>();
    return store && store->getInt(kOwnedKey[skin]) == 1;
}

void InappScript::click() {
    playClick(*this, sound_touch, 1.0f);
}

void InappScript::showCoins(engine::Text& text) {
    if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
        text.text = std::to_string(store->getInt(keys::TotalScore));
    }
}

// PlayerTextures translates the choice into the rig's own skin number, so a list of 0, 2, 1 would
// swap the last two looks. A choice beyond the list leaves the rig as it is.
void InappScript::showSkinOnModel(int skin) {
    auto* rig = require(Player, *this, "Player").getComponentInChildren<engine::ModelRig>(true);
    if (!rig) {
        missingReference(*this, "Player's ModelRig");
    }
    if (skin >= 0 && skin < static_cast<int>(PlayerTextures.size())) {
        rig->setSkin(PlayerTextures[static_cast<std::size_t>(skin)]);
    }
}

// Exactly one of the two buttons is shown: Get for a skin still to be bought, Play for an owned
// one.
void InappScript::showGetOrPlay(int skin) {
    const bool owned = skinOwned(skin);
    require(Getbtn, *this, "Getbtn").setActive(!owned);
    require(Playbtn, *this, "Playbtn").setActive(owned);
}

// Changes the look alone; callers store the FreeMode value themselves and must keep the two in
// agreement.
void InappScript::setModeLook(bool freeMode) {
    auto& career = require(Storymodebtn, *this, "Storymodebtn");
    auto& free = require(freemodebtn, *this, "freemodebtn");
    setOutline(career, !freeMode);
    setOutline(free, freeMode);
    tint(career, careerColour_, freeMode ? kDimmed : kLit);
    tint(free, freeColour_, freeMode ? kLit : kDimmed);
}

void InappScript::start() {
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store) {
        return;
    }
    if (auto* cam = world().findObjectOfType<engine::Camera>()) {
        if (auto* source = cam->gameObject().getComponent<engine::AudioSource>()) {
            source->setMute(!mainmenu::BgSound);
        }
    }
    // The hint shows until PlayLevel stores 1 under this key, so it is gone after the first start
    // from this screen.
    require(HandAnim, *this, "HandAnim").setActive(store->getInt(keys::InappTutorial) == 0);
    // The colours have to be read before setModeLook, which overwrites them on the images.
    careerColour_ = colourOf(require(Storymodebtn, *this, "Storymodebtn"));
    freeColour_ = colourOf(require(freemodebtn, *this, "freemodebtn"));
    setModeLook(false);
    // Opening the screen always selects career, matching the look set just above, even if free
    // mode was chosen last time.
    store->setInt(keys::FreeMode, 0);
    if (store->getInt(keys::Tutorial) != 0 && store->getInt(keys::PlayC) == 0) {
        // Once, after the tutorial: the next loading screen opens the story.
        store->setInt(keys::PlayC, 1);
        store->setString(keys::Scene, "CutScene");
    }
    showCoins(require(Scoretext, *this, "Scoretext"));
    count = 0;
    ismodeopen = false;
    showSkinOnModel(0);
    // The unlock is stored as its own value, so a later drop in Quest does not lock the mode again
    // here. Writing it before the lock image is set lets the image vanish on the same visit.
    if (store->getInt(keys::Quest) >= kFreeModeQuest) {
        store->setString(keys::FreeModeLock, "unlocked");
    }
    require(lockImage, *this, "lockImage")
        .setActive(store->getString(keys::FreeModeLock) != "unlocked");
}

void InappScript::update() {
    auto* store = world().services().get<engine::SettingsStore>();
    if (!store) {
        return;
    }
    // Comes before the coin text so that coins credited in this frame are already included. Both
    // handles may be unset, which runFreeCoins accepts.
    runFreeCoins(world(), coinstimer.get(), CoinButton.get());
    if (auto* coins = ScoreTxt.get()) {
        coins->text = std::to_string(store->getInt(keys::TotalScore));
    }
    for (std::size_t i = 0; i < TexturesImg.size(); ++i) {
        setOutline(requireAt(TexturesImg, static_cast<long long>(i), *this, "TexturesImg"),
                   static_cast<int>(i) == count);
    }
    // Price marks start at skin 1: entry 0 belongs to skin 1 and entry 1 to skin 2. The limit of 2
    // keeps extra entries from asking about skins that do not exist.
    for (std::size_t i = 0; i < PriceTextures.size() && i < 2; ++i) {
        requireAt(PriceTextures, static_cast<long long>(i), *this, "PriceTextures")
            .setActive(!skinOwned(static_cast<int>(i) + 1));
    }
    showGetOrPlay(count);
    readMenuKeys();
}

// Panels are tested in a fixed order, and an open one ends the handling, so browsing and leaving
// are blocked behind it.
void InappScript::readMenuKeys() {
    auto* input = world().services().get<engine::Input>();
    if (!input) {
        return;
    }
    const MenuKey key = menuKeyPressed(*input);
    auto shown = [](const engine::Handle<engine::GameObject>& h) {
        return h.get() && h.get()->activeSelf();
    };
    // An open notice takes the keys first: confirm or back closes it.
    if (shown(unlockPanel)) {
        if (key == MenuKey::Confirm) {
            Unlock();
        } else if (key == MenuKey::Back) {
            UnlockPanelHide();
        }
        return;
    }
    if (shown(VidePanel)) {
        if (key == MenuKey::Confirm) {
            FreeCoins();
        } else if (key == MenuKey::Back) {
            VidePanelHide();
        }
        return;
    }
    if (shown(LockFremodePanel)) {
        if (key == MenuKey::Confirm || key == MenuKey::Back) {
            ModeLockPanelHide();
        }
        return;
    }
    switch (key) {
    case MenuKey::Previous:
        // Adding 2 steps back without going negative: 0 becomes 2, 1 becomes 0. Subtracting 1
        // would give -1 from 0, since % keeps the sign in C++, and SetPlayerTexture rejects that.
        SetPlayerTexture((count + 2) % 3);
        break;
    case MenuKey::Next:
        SetPlayerTexture((count + 1) % 3);
        break;
    case MenuKey::Confirm:
        // Confirm does what the visible button would: play with an owned skin, or begin getting
        // one that is not.
        skinOwned(count) ? PlayLevel() : GetFunction();
        break;
    case MenuKey::Back:
        Home();
        break;
    case MenuKey::None:
        break;
    }
}

void InappScript::playCareerMode() {
    click();
    careerColour_ = colourOf(require(Storymodebtn, *this, "Storymodebtn"));
    freeColour_ = colourOf(require(freemodebtn, *this, "freemodebtn"));
    setModeLook(false);
    if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
        store->setInt(keys::FreeMode, 0);
    }
    engine::log("Career Mode");
}

void InappScript::playFreeMode() {
    click();
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store) {
        return;
    }
    // While locked, the stored mode and the button look stay as they were; the notice opens and
    // the model is hidden until ModeLockPanelHide.
    if (store->getString(keys::FreeModeLock) != "unlocked") {
        require(LockFremodePanel, *this, "LockFremodePanel").setActive(true);
        HidePlayer();
        return;
    }
    setModeLook(true);
    store->setInt(keys::FreeMode, 1);
    engine::log("Free Mode");
}

void InappScript::ModeLockPanelHide() {
    click();
    require(LockFremodePanel, *this, "LockFremodePanel").setActive(false);
    ShowPlayer();
}

void InappScript::ModePanelToggle() {
    click();
    require(ModesPanel, *this, "ModesPanel")
        .play(ismodeopen ? "modepanelanim" : "Closemodepanelanim");
    ismodeopen = !ismodeopen;
}

// Previews a skin without requiring that it is owned. The range check matters because count later
// indexes the price and key tables.
void InappScript::SetPlayerTexture(int num) {
    click();
    if (num < 0 || num > 2) {
        engine::log(gameObject().name() + ": InappScript: there is no skin " + std::to_string(num));
        return;
    }
    count = num;
    showSkinOnModel(num);
    showGetOrPlay(num);
}

void InappScript::GetFunction() {
    click();
    auto* store = service<engine::SettingsStore>(*this, "settings");
    // Skin 0 has nothing to buy, so it ends here before the model is hidden.
    if (!store || count < 1 || count > 2) {
        return;
    }
    HidePlayer();
    // With 1,200 coins, skin 1 at 1,000 opens the unlock panel, while skin 2 at 1,500 opens the
    // video panel. No coins move yet.
    const bool affordable = store->getInt(keys::TotalScore) >= kSkinPrice[count];
    require(affordable ? unlockPanel : VidePanel, *this, affordable ? "unlockPanel" : "VidePanel")
        .setActive(true);
}

void InappScript::Unlock() {
    click();
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store || count < 1 || count > 2) {
        return;
    }
    // Read again at the press, because the balance may have changed since the panel opened.
    // Unlocking skin 1 with 1,200 coins leaves 200.
    const int coins = store->getInt(keys::TotalScore);
    // The panel opens only when the coins suffice; a second press (or a stale panel) must not
    // buy twice or take the coins below zero.
    if (!skinOwned(count) && coins >= kSkinPrice[count]) {
        // The unlock is written before the coins change, so a crash between the two can only
        // favour the player.
        store->setInt(kOwnedKey[count], 1);
        store->setInt(keys::TotalScore, coins - kSkinPrice[count]);
    }
    // Scoretext is a separate label from the ScoreTxt that update redraws, so the new balance has
    // to be written to it here.
    showCoins(require(Scoretext, *this, "Scoretext"));
    require(unlockPanel, *this, "unlockPanel").setActive(false);
    ShowPlayer();
    showGetOrPlay(count);
}

// Declines the purchase: the store is untouched and the previewed skin stays selected.
void InappScript::UnlockPanelHide() {
    require(unlockPanel, *this, "unlockPanel").setActive(false);
    ShowPlayer();
}

void InappScript::VidePanelShow() {
    require(VidePanel, *this, "VidePanel").setActive(true);
}

void InappScript::VidePanelHide() {
    click();
    require(VidePanel, *this, "VidePanel").setActive(false);
    ShowPlayer();
}

// Requests the video but adds no coins. Payment happens in update, through runFreeCoins, once the
// stored WatchYes flag is 1. Inside this class the name means this method, not the FreeCoins
// class.
void InappScript::FreeCoins() {
    click();
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->showRewardedVideo();
    }
    require(VidePanel, *this, "VidePanel").setActive(false);
    ShowPlayer();
}

void InappScript::PlayLevel() {
    click();
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store) {
        return;
    }
    // Must be read before the key is set to 1 below; that order keeps the first start free of an
    // interstitial.
    if (store->getInt(keys::InappTutorial) != 0) {
        if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
            ads->showInterstitial();
        }
    }
    // A skin that was only previewed must not reach the level, so the choice falls back to the
    // free one and the model is redrawn to match.
    if (!skinOwned(count)) {
        count = 0;
    }
    showSkinOnModel(count);
    store->setInt(keys::InappTutorial, 1);
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene("Loading");
    }
}

void InappScript::Home() {
    click();
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene("MainMenu");
    }
}

// Used when a notice opens over the model; the methods that close it call ShowPlayer. Both set a
// fixed state, so repeated calls do no harm.
void InappScript::HidePlayer() {
    require(PlayerModel, *this, "PlayerModel").setActive(false);
}

void InappScript::ShowPlayer() {
    require(PlayerModel, *this, "PlayerModel").setActive(true);
}

// Binds fields and operations to the names given as strings. count is left out because it is
// static and start resets it, as it does ismodeopen.
PROWL_COMPONENT(InappScript) {
    t.field("coinstimer", &InappScript::coinstimer)
        .field("CoinButton", &InappScript::CoinButton)
        .field("ScoreTxt", &InappScript::ScoreTxt)
        .field("Scoretext", &InappScript::Scoretext)
        .field("HandAnim", &InappScript::HandAnim)
        .field("LockFremodePanel", &InappScript::LockFremodePanel)
        .field("TexturesImg", &InappScript::TexturesImg)
        .field("PriceTextures", &InappScript::PriceTextures)
        .field("freemodebtn", &InappScript::freemodebtn)
        .field("Storymodebtn", &InappScript::Storymodebtn)
        .field("lockImage", &InappScript::lockImage)
        .field("PlayerModel", &InappScript::PlayerModel)
        .field("Player", &InappScript::Player)
        .field("PlayerTextures", &InappScript::PlayerTextures)
        .field("Getbtn", &InappScript::Getbtn)
        .field("Playbtn", &InappScript::Playbtn)
        .field("unlockPanel", &InappScript::unlockPanel)
        .field("VidePanel", &InappScript::VidePanel)
        .field("ModesPanel", &InappScript::ModesPanel)
        .field("sound_touch", &InappScript::sound_touch)
        .op("playCareerMode", &InappScript::playCareerMode)
        .op("playFreeMode", &InappScript::playFreeMode)
        .op("ModeLockPanelHide", &InappScript::ModeLockPanelHide)
        .op("ModePanelToggle", &InappScript::ModePanelToggle)
        .op("SetPlayerTexture", &InappScript::SetPlayerTexture)
        .op("GetFunction", &InappScript::GetFunction)
        .op("Unlock", &InappScript::Unlock)
        .op("UnlockPanelHide", &InappScript::UnlockPanelHide)
        .op("VidePanelShow", &InappScript::VidePanelShow)
        .op("VidePanelHide", &InappScript::VidePanelHide)
        .op("FreeCoins", &InappScript::FreeCoins)
        .op("PlayLevel", &InappScript::PlayLevel)
        .op("Home", &InappScript::Home)
        .op("HidePlayer", &InappScript::HidePlayer)
        .op("ShowPlayer", &InappScript::ShowPlayer);
}

} // namespace game
