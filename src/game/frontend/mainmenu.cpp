/*
 * Drives the main menu: awake() finds the objects it needs and sets the starting state, update()
 * refreshes the camera, score and free-coins display, and the methods registered as ops switch
 * panels, change settings or call services. The reset, rating and exit panels turn the
 * timed-reward layer off when opened and on when closed, so a new way to leave one of them must do
 * the same. The score and the tutorial flags live in the settings store, while the music choice is
 * kept in the class-wide BgSound.
 */
#include "game/frontend/mainmenu.h"

#include "engine/audio/audio_source.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/services/advertising.h"
#include "engine/services/analytics.h"
#include "engine/services/local_clock.h"
#include "engine/services/platform.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/free_coins.h"
#include "game/frontend/link_notice.h"
#include "game/frontend/rate_us_star_manager.h"
#include "game/frontend/reward_panels.h"
#include "game/state/adids.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

namespace {

// A handle that yields nothing is skipped, so a scene may leave a panel unset.
void show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (auto* o = object.get()) {
        o->setActive(on);
    }
}

} // namespace

void mainmenu::awake() {
    if (auto* t = world().findObjectOfType<TimedRewardC>(true)) {
        Timereward = t->handle<TimedRewardC>();
        engine::log(t->gameObject().name());
    } else {
        engine::log(gameObject().name() + ": mainmenu: the scene has no timed-reward object");
    }
    // The camera comes with the backdrop, which may still be loading: found when it is there.
    findCamera();
    // findCamera() applies the music state only when it finds a camera; this call sets the button
    // picture in the other case.
    applyMusic();
    auto* store = service<engine::SettingsStore>(*this, "settings");
    // The hand shows until PlayLevel() stores 1 under this key; with no store it stays hidden.
    show(HandAnim, store && store->getInt(keys::MenuTutorial) == 0);
    showScore();
    // Makes the menu run at normal speed whatever time scale was in force before.
    world().setTimeScale(1.0f);
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) {
        audio = source->handle<engine::AudioSource>();
        source->volume = 1.0f;
        // Remembered here so that restoreDefaultClip() can put it back later.
        defaultClip = source->clip;
    }
    // The desktop window has no orientation to lock; the phone build locks landscape-left.
    show(exitscreen, false);
    show(MainPenal, true);
    setTimedRewardLayer(true);
}

void mainmenu::findCamera() {
    // update() calls this every frame, so the tag search must stop once a camera is held.
    if (maincam) {
        return;
    }
    if (auto* cam = world().findGameObjectWithTag("MainCamera")) {
        maincam = cam->handle();
        // The camera's sound source could not be muted before the camera was found, so the choice
        // is applied now.
        applyMusic();
    }
}

void mainmenu::update() {
    findCamera();
    showScore();
    runFreeCoins(world(), coinstimer.get(), CoinButton.get());
}

void mainmenu::showScore() {
    // Read from the store on each call, so a total changed elsewhere appears without a
    // notification.
    if (auto* store = world().services().get<engine::SettingsStore>(); store && ScoreTxt) {
        ScoreTxt->text = std::to_string(store->getInt(keys::TotalScore));
    }
}

void mainmenu::applyMusic() {
    // The picture and the camera's sound are updated independently, so a missing one does not
    // block the other.
    if (auto* image = Soundbtn.get()) {
        image->sprite = BgSound ? SoundOn : SoundbOff;
    }
    if (auto* cam = maincam.get()) {
        if (auto* music = cam->getComponent<engine::AudioSource>()) {
            music->mute = !BgSound;
        }
    }
}

void mainmenu::setTimedRewardLayer(bool on) {
    if (auto* t = Timereward.get()) {
        t->setLayer(on);
    }
}

void mainmenu::Play_ButtonClickSound() {
    engine::log("clicksound");
    if (auto* source = audio.get()) {
        source->playOneShot(sound_touch, 1.0f);
    }
}

void mainmenu::PlayLevel() {
    Play_ButtonClickSound();
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (store) {
        // Stored before the scene changes, so the hand hint is gone on the next visit to the menu;
        // Reset() sets it back to 0.
        store->setInt(keys::MenuTutorial, 1);
    }
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene(scenes->hasScene(playScene) ? playScene : std::string("Loading"));
    }
}

void mainmenu::FreeCoins() {
    Play_ButtonClickSound();
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        // Only requests the video; no coins are added in this method.
        ads->showRewardedVideo();
    }
}

void mainmenu::BackGroundSoundOnOff() {
    BgSound = !BgSound;
    applyMusic();
}

void mainmenu::DailyRewardShow() {
    Play_ButtonClickSound();
    // Leaves MainPenal and the timed-reward layer as they are, unlike the reset and rating panels.
    show(dailyRewardPanel, true);
}

void mainmenu::DailyRewardHide() {
    Play_ButtonClickSound();
    show(dailyRewardPanel, false);
}

void mainmenu::TimeRewardCanvusOn() {
    setTimedRewardLayer(true);
}

void mainmenu::TimeRewardCanvusOff() {
    setTimedRewardLayer(false);
}

void mainmenu::ShowResetpanel() {
    setTimedRewardLayer(false);
    Play_ButtonClickSound();
    show(MainPenal, false);
    show(ResetPanel, true);
}

void mainmenu::NoReset() {
    setTimedRewardLayer(true);
    Play_ButtonClickSound();
    show(MainPenal, true);
    show(ResetPanel, false);
}

void mainmenu::ResetGamepanel() {
    Play_ButtonClickSound();
    setTimedRewardLayer(true);
    show(MainPenal, true);
    show(ResetPanel, false);
    // Must run before the menu is loaded again, so that the new menu's awake() reads the cleared
    // values, including the one behind the hand hint.
    Reset();
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene("MainMenu");
    }
}

void mainmenu::Reset() {
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store) {
        return;
    }
    // Clears the store first; the writes below then put explicit zeros under the chosen keys. In
    // the opposite order those zeros would be wiped as well.
    store->removeAll();
    Play_ButtonClickSound();
    store->setInt(keys::SavedQuest, 0);
    store->setInt(keys::Tutorial, 0);
    store->remove(keys::FreeModeLock);
    store->setInt(keys::plr1, 0);
    store->setInt(keys::plr2, 0);
    store->setInt("plr3", 0);
    store->setInt(keys::TotalScore, 0);
    // The label is set directly, so it does not show the old total until the next update().
    if (auto* t = ScoreTxt.get()) {
        t->text = "0";
    }
    store->setInt(keys::MenuTutorial, 0);
    store->setInt(keys::InappTutorial, 0);
}

void mainmenu::RateUs() {
    Play_ButtonClickSound();
    setTimedRewardLayer(false);
    // Unlike show(), require() hands back a reference and there is no null check here, so this
    // panel must be set in the scene.
    auto& panel = require(rateuspanel, *this, "rateuspanel");
    panel.setActive(true);
    // The stars are found by position, as the first child of the panel's first child, so
    // reordering those objects in the scene breaks this lookup.
    auto& stars = requireChild(requireChild(panel, 0, *this, "rateuspanel"), 0, *this,
                               "rateuspanel's first child");
    requireComponent<RateUsStarManager>(stars, *this, "rateuspanel stars").test();
    show(MainPenal, false);
}

void mainmenu::HideRateus() {
    Play_ButtonClickSound();
    setTimedRewardLayer(true);
    show(rateuspanel, false);
    show(MainPenal, true);
}

void mainmenu::Rateus() {
    Play_ButtonClickSound();
    openLink(*this, Adids::storePageUrl());
}

void mainmenu::Exitscreen() {
    Play_ButtonClickSound();
    // MainPenal stays as it was under the exit panel, so noexit() does not need to show it again.
    show(exitscreen, true);
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        // Opening the exit panel also requests two adverts; noexit() takes only the banner down
        // again.
        ads->showInterstitial();
        ads->showBanner();
    }
    setTimedRewardLayer(false);
}

void mainmenu::noexit() {
    Play_ButtonClickSound();
    show(exitscreen, false);
    setTimedRewardLayer(true);
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->hideBanner();
    }
}

void mainmenu::Exit() {
    Play_ButtonClickSound();
    if (auto* platform = service<engine::Platform>(*this, "platform")) {
        platform->quit();
    }
}

void mainmenu::PlayShow() {
    show(Playbutton, true);
}

void mainmenu::ResetShow() {
    // Only reveals the buttons: clearing the store here would wipe the save without the
    // confirmation the reset button asks for.
    Play_ButtonClickSound();
    show(Resetbutton, true);
    show(Exitbutton, true);
}

void mainmenu::SendActionButtonPressedEvent(std::string buttonName) {
    if (auto* analytics = service<engine::Analytics>(*this, "analytics")) {
        analytics->textEvent("Button_Pressed", "buttonName", buttonName);
    }
}

void mainmenu::waitSeconds() {
    // Returns at once; the clip change happens in the coroutine, about a tenth of a second later.
    startCoroutine(restoreDefaultClip());
}

engine::Task mainmenu::restoreDefaultClip() {
    co_await engine::waitForSeconds(0.1f);
    // The handle is resolved after the wait, since the source may have gone in the meantime.
    if (auto* source = audio.get()) {
        source->setClip(defaultClip);
        source->loop = true;
        source->play();
    }
}

PROWL_COMPONENT(mainmenu) {
    // audio, defaultClip, maincam and Timereward are left out of this list: awake() and
    // findCamera() fill them at run time.
    t.field("coinstimer", &mainmenu::coinstimer)
        .field("CoinButton", &mainmenu::CoinButton)
        .field("ScoreTxt", &mainmenu::ScoreTxt)
        .field("dailyRewardPanel", &mainmenu::dailyRewardPanel)
        .field("HandAnim", &mainmenu::HandAnim)
        .field("ResetPanel", &mainmenu::ResetPanel)
        .field("MainPenal", &mainmenu::MainPenal)
        .field("rateuspanel", &mainmenu::rateuspanel)
        .field("exitscreen", &mainmenu::exitscreen)
        .field("sound_touch", &mainmenu::sound_touch)
        .field("Playbutton", &mainmenu::Playbutton)
        .field("Resetbutton", &mainmenu::Resetbutton)
        .field("Exitbutton", &mainmenu::Exitbutton)
        .field("Soundbtn", &mainmenu::Soundbtn)
        .field("SoundOn", &mainmenu::SoundOn)
        .field("SoundbOff", &mainmenu::SoundbOff)
        .field("playScene", &mainmenu::playScene)
        .op("PlayLevel", &mainmenu::PlayLevel)
        .op("FreeCoins", &mainmenu::FreeCoins)
        .op("BackGroundSoundOnOff", &mainmenu::BackGroundSoundOnOff)
        .op("DailyRewardShow", &mainmenu::DailyRewardShow)
        .op("DailyRewardHide", &mainmenu::DailyRewardHide)
        .op("TimeRewardCanvusOn", &mainmenu::TimeRewardCanvusOn)
        .op("TimeRewardCanvusOff", &mainmenu::TimeRewardCanvusOff)
        .op("ShowResetpanel", &mainmenu::ShowResetpanel)
        .op("NoReset", &mainmenu::NoReset)
        .op("ResetGamepanel", &mainmenu::ResetGamepanel)
        .op("Reset", &mainmenu::Reset)
        .op("RateUs", &mainmenu::RateUs)
        .op("HideRateus", &mainmenu::HideRateus)
        .op("Rateus", &mainmenu::Rateus)
        .op("Exitscreen", &mainmenu::Exitscreen)
        .op("noexit", &mainmenu::noexit)
        .op("Exit", &mainmenu::Exit)
        .op("PlayShow", &mainmenu::PlayShow)
        .op("ResetShow", &mainmenu::ResetShow)
        .op("SendActionButtonPressedEvent", &mainmenu::SendActionButtonPressedEvent)
        .op("waitSeconds", &mainmenu::waitSeconds)
        .op("Play_ButtonClickSound", &mainmenu::Play_ButtonClickSound);
}

} // namespace game
