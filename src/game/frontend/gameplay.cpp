/*
 * Runs the character selection screen: paging, buying with coins, and starting the level. Paging
 * moves p and records the character being left in q, and the static count follows p so the level
 * can read the choice. Coins and purchases are cached by refresh, and owned answers from that
 * cache, so refresh has to follow a store write before the buttons are redrawn. The purchase and
 * not-enough-coins panels replace the main canvas, and while one is open it takes the menu keys.
 */
#include "game/frontend/gameplay.h"

#include "engine/audio/audio_source.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/click_sound.h"
#include "game/frontend/menu_keys.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

#include <algorithm>

namespace game {

namespace {

// Indexed by character. Slot 0 has no key because the first character is not sold, so code that
// writes through this table checks that p is 1 or 2 first.
const std::string_view kBoughtKey[3] = {{}, keys::car1, keys::car2};

void loadScene(const engine::Component& self, const char* scene) {
    if (auto* scenes = service<engine::SceneManager>(self, "scene")) {
        scenes->loadScene(scene);
    }
}

} // namespace

// The wording is fixed text, separate from kPrice, so a price change has to be made in both
// places.
std::string gameplay::priceText(int character) {
    return character == 1 ? "2,000 coins" : "4,000 coins";
}

// Reads the cached purchase values, not the store. Outside 1..2 the answer is true for 0 alone, so
// -1 and 3 count as not owned.
bool gameplay::owned(int character) const {
    if (character <= 0 || character > 2) {
        return character == 0;
    }
    return (character == 1 ? purchasedcar1 : purchasedcar2) == 1;
}

void gameplay::click() {
    playClick(*this, sound_touch, 0.7f);
}

// Without a settings service the cached values stay as they were, and the label still shows the
// cached coins.
void gameplay::refresh() {
    if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
        scorecount = store->getInt(keys::TotalScore);
        purchasedcar1 = store->getInt(keys::car1);
        purchasedcar2 = store->getInt(keys::car2);
    }
    require(score, *this, "score").text = std::to_string(scorecount);
}

void gameplay::start() {
    auto& camera = require(cam, *this, "cam");
    // The distance from the camera's opening position to pos2 is measured once and scales the
    // camera motion in update for all three positions.
    journeyLength = glm::distance(camera.transform().position(),
                                  require(pos2, *this, "pos2").transform().position());
    startTime = static_cast<float>(world().time().time);
    world().time().timeScale = 1.0f;
    count = 0;
    p = 0;
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) {
        source->setVolume(1.0f);
        // Remembers the opening clip so that restartMusic can put it back later.
        defaultClip_ = source->clip;
    }
    // The panels must start hidden, because readMenuKeys decides from their active state who
    // receives the keys.
    require(buycar, *this, "buycar").setActive(false);
    require(notEnoughscr, *this, "notEnoughscr").setActive(false);
    require(notavail, *this, "notavail").setActive(false);
    refresh();
    // Hides the whole list before showing entry 0, so the visible model agrees with p = 0 whatever
    // the scene had switched on.
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        requireAt(bikes, static_cast<long long>(i), *this, "bikes").setActive(false);
    }
    requireAt(bikes, 0, *this, "bikes").setActive(true);
    require(carprice, *this, "carprice").text = "FREE";
    require(buy, *this, "buy").setActive(false);
    require(play, *this, "play").setActive(true);
    require(prices, *this, "prices").setActive(true);
}

void gameplay::update() {
    if (auto* input = world().services().get<engine::Input>()) {
        // Leaving wins over an open panel: the return skips the menu keys and the camera for this
        // frame.
        if (input->getKey("esc") || input->getGamepadButton(engine::GamepadButton::East)) {
            loadScene(*this, "MainMenu");
            return;
        }
        readMenuKeys();
    }
    // Chosen after the keys are read, so a page turn redirects the camera in the same frame.
    const engine::Handle<engine::GameObject>* goal = p == 0 ? &pos1 : p == 1 ? &pos2 : &pos3;
    auto& camera = require(cam, *this, "cam").transform();
    const engine::Vec3 to = require(*goal, *this, "pos").transform().position();
    // The fraction of the remaining gap covered this frame. With speed 0.1 and a journey of 2
    // units, it is 0.25 after 5 seconds and reaches 1 after 20, when the camera lands on its
    // target. A zero journey gives 1 directly and avoids dividing by zero.
    const float f = journeyLength > 0.0f
                        ? std::clamp((static_cast<float>(world().time().time) - startTime) * speed /
                                         journeyLength,
                                     0.0f, 1.0f)
                        : 1.0f;
    camera.setPosition(camera.position() + f * (to - camera.position()));
}

// Expects the input service to exist; update checks that before calling.
void gameplay::readMenuKeys() {
    auto* input = world().services().get<engine::Input>();
    const MenuKey key = menuKeyPressed(*input);
    auto shown = [](const engine::Handle<engine::GameObject>& h) {
        return h.get() && h.get()->activeSelf();
    };
    // While a panel is open, Previous and Next are swallowed, so the keys cannot change p between
    // the question and the purchase. An unassigned panel counts as closed.
    if (shown(buycar)) {
        if (key == MenuKey::Confirm) {
            BUYCAR();
        }
        return;
    }
    if (shown(notEnoughscr)) {
        if (key == MenuKey::Confirm) {
            OK();
        }
        return;
    }
    switch (key) {
    case MenuKey::Previous:
        backteam();
        break;
    case MenuKey::Next:
        nextteam();
        break;
    case MenuKey::Confirm:
        owned(p) ? playlevel() : bikeselect();
        break;
    default:
        break;
    }
}

// Buy and Play are exclusive, and ownership decides which one shows. The label is left alone for a
// bought character, since its price panel is hidden.
void gameplay::showOffer(int character) {
    const bool bought = owned(character);
    require(prices, *this, "prices").setActive(!bought);
    if (!bought) {
        require(carprice, *this, "carprice").text = priceText(character);
    }
    require(buy, *this, "buy").setActive(!bought);
    require(play, *this, "play").setActive(bought);
}

// Needs p and q to differ: with equal values the second call would hide the model just shown. The
// paging methods return at either end of the list before reaching this.
void gameplay::showCharacter() {
    requireAt(bikes, p, *this, "bikes").setActive(true);
    requireAt(bikes, q, *this, "bikes").setActive(false);
}

void gameplay::nextteam() {
    click();
    if (p >= 2) {
        return;
    }
    // q must take the old value before p moves. Going from 1 to 2 leaves q = 1 and p = 2, so model
    // 2 appears and model 1 disappears.
    q = p;
    ++p;
    count = p;
    engine::log("Count : " + std::to_string(p));
    showOffer(p);
    showCharacter();
}

void gameplay::backteam() {
    click();
    if (p <= 0) {
        return;
    }
    q = p;
    --p;
    count = p;
    if (p == 0) {
        require(prices, *this, "prices").setActive(false);
        require(buy, *this, "buy").setActive(false);
        require(play, *this, "play").setActive(true);
    } else {
        showOffer(p);
    }
    showCharacter();
}

// Opens a panel and spends nothing; the purchase itself waits for BUYCAR. With 2,500 coins,
// character 1 at 2,000 leads to the purchase panel and character 2 at 4,000 to the not-enough one.
void gameplay::bikeselect() {
    click();
    if (p == 0) {
        require(buy, *this, "buy").setActive(false);
        require(play, *this, "play").setActive(true);
        return;
    }
    const bool affordable = scorecount >= kPrice[p];
    require(affordable ? buycar : notEnoughscr, *this, affordable ? "buycar" : "notEnoughscr")
        .setActive(true);
    require(maincanvas, *this, "maincanvas").setActive(false);
}

void gameplay::BUYCAR() {
    click();
    auto* store = service<engine::SettingsStore>(*this, "settings");
    require(buycar, *this, "buycar").setActive(false);
    if (!store || p < 1 || p > 2) {
        return;
    }
    // Rereads coins and ownership so the check below works on stored values, not on those from
    // when the panel opened. Buying character 1 with 2,500 coins stores 500.
    refresh();
    // A stale confirmation must never buy twice or take the coins below zero; the character is
    // stored before the coins change.
    if (!owned(p) && scorecount >= kPrice[p]) {
        store->setInt(kBoughtKey[p], 1);
        store->setInt(keys::TotalScore, scorecount - kPrice[p]);
    }
    // Loads the new purchase into the cache; otherwise showOffer would still offer the character
    // for sale.
    refresh();
    showOffer(p);
    require(maincanvas, *this, "maincanvas").setActive(true);
}

void gameplay::DNTBUYCAR() {
    click();
    require(buycar, *this, "buycar").setActive(false);
    require(maincanvas, *this, "maincanvas").setActive(true);
}

void gameplay::OK() {
    click();
    require(notEnoughscr, *this, "notEnoughscr").setActive(false);
    require(maincanvas, *this, "maincanvas").setActive(true);
}

void gameplay::OKfalsi() {
    require(notavail, *this, "notavail").setActive(false);
}

// Shows the not-enough-coins panel without looking at the balance. OK closes it and brings the
// main canvas back.
void gameplay::buyflycar() {
    require(notEnoughscr, *this, "notEnoughscr").setActive(true);
    require(maincanvas, *this, "maincanvas").setActive(false);
}

void gameplay::watchVideo() {
    click();
}

// Writes the given value to the selected character's key without touching the coins, then closes
// both panels whichever was open.
void gameplay::unlockWithoutCoins(int value) {
    if (p >= 1 && p <= 2) {
        if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
            store->setInt(kBoughtKey[p], value);
        }
    }
    refresh();
    require(buy, *this, "buy").setActive(false);
    require(play, *this, "play").setActive(true);
    require(buycar, *this, "buycar").setActive(false);
    require(notEnoughscr, *this, "notEnoughscr").setActive(false);
    require(maincanvas, *this, "maincanvas").setActive(true);
}

void gameplay::ifVideoWatched() {
    unlockWithoutCoins(1);
}

void gameplay::ifVideoNotWatched() {
    unlockWithoutCoins(0);
}

// The choice travels in the static count set while paging, so nothing has to be passed to the
// loading scene.
void gameplay::playlevel() {
    click();
    loadScene(*this, "Loading");
    world().time().timeScale = 1.0f;
}

engine::Task gameplay::restartMusic() {
    co_await engine::waitForSeconds(0.1f);
    // The audio source is looked up after the wait, not before, so no pointer is held across the
    // suspension.
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) {
        source->setClip(defaultClip_);
        source->setLoop(true);
        source->play();
    }
}

// Returns at once; the music restarts about 0.1 seconds later from the coroutine.
void gameplay::waitSeconds() {
    startCoroutine(restartMusic());
}

// Binds members and operations to the names given as strings. The lower bound of 0 matters for
// speed: a negative value would clamp the camera fraction to 0 and leave the camera still.
PROWL_COMPONENT(gameplay) {
    t.field("bikes", &gameplay::bikes)
        .field("cam", &gameplay::cam)
        .field("pos1", &gameplay::pos1)
        .field("pos2", &gameplay::pos2)
        .field("pos3", &gameplay::pos3)
        .field("prices", &gameplay::prices)
        .field("score", &gameplay::score)
        .field("carprice", &gameplay::carprice)
        .field("buycar", &gameplay::buycar)
        .field("maincanvas", &gameplay::maincanvas)
        .field("notEnoughscr", &gameplay::notEnoughscr)
        .field("notavail", &gameplay::notavail)
        .field("buy", &gameplay::buy)
        .field("play", &gameplay::play)
        .field("sound_touch", &gameplay::sound_touch)
        .field("speed", &gameplay::speed)
        .atLeast(0.0f)
        .op("nextteam", &gameplay::nextteam)
        .op("backteam", &gameplay::backteam)
        .op("bikeselect", &gameplay::bikeselect)
        .op("BUYCAR", &gameplay::BUYCAR)
        .op("DNTBUYCAR", &gameplay::DNTBUYCAR)
        .op("OK", &gameplay::OK)
        .op("OKfalsi", &gameplay::OKfalsi)
        .op("buyflycar", &gameplay::buyflycar)
        .op("watchVideo", &gameplay::watchVideo)
        .op("ifVideoWatched", &gameplay::ifVideoWatched)
        .op("ifVideoNotWatched", &gameplay::ifVideoNotWatched)
        .op("playlevel", &gameplay::playlevel)
        .op("waitSeconds", &gameplay::waitSeconds);
}

} // namespace game
