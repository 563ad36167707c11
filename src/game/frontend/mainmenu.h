#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "game/state/class_wide.h"

#include <string>

namespace engine {
class AudioSource;
class Button;
class Canvas;
class Image;
class Text;
} // namespace engine

namespace game {

class RateUsStarManager;
class TimedRewardC;

// The main menu. Its class-wide fields carry the player's choices into every later scene.
class mainmenu : public engine::Component {
public:
    // Background music on; scenes that play music mute their camera's sound source when false.
    static inline ClassWide<bool> BgSound{true};

    engine::Handle<engine::Text> coinstimer;
    engine::Handle<engine::GameObject> CoinButton;
    engine::Handle<engine::Text> ScoreTxt;
    engine::Handle<engine::GameObject> dailyRewardPanel;
    engine::Handle<engine::GameObject> HandAnim;
    engine::Handle<engine::GameObject> ResetPanel;
    engine::Handle<engine::GameObject> MainPenal;
    engine::Handle<engine::GameObject> rateuspanel;
    engine::Handle<engine::GameObject> exitscreen;
    engine::AudioClipRef sound_touch;
    engine::Handle<engine::GameObject> Playbutton, Resetbutton, Exitbutton;
    engine::Handle<engine::Image> Soundbtn;
    std::string SoundOn, SoundbOff;
    // The scene Play opens; the selection screen until it exists, then the loading screen.
    std::string playScene = "InappPurchase";

    engine::Handle<engine::AudioSource> audio;
    engine::AudioClipRef defaultClip;
    engine::Handle<engine::GameObject> maincam;
    engine::Handle<TimedRewardC> Timereward;

    void awake() override;
    void update() override;

    void PlayLevel();
    void FreeCoins();
    void BackGroundSoundOnOff();
    void DailyRewardShow();
    void DailyRewardHide();
    void TimeRewardCanvusOn();
    void TimeRewardCanvusOff();
    void ShowResetpanel();
    void NoReset();
    void ResetGamepanel();
    void Reset();
    void RateUs();
    void HideRateus();
    void Rateus();
    void Exitscreen();
    void noexit();
    void Exit();
    void PlayShow();
    void ResetShow();
    void SendActionButtonPressedEvent(std::string buttonName);
    void waitSeconds();
    void Play_ButtonClickSound();

private:
    void applyMusic();
    void findCamera();
    void showScore();
    void setTimedRewardLayer(bool on);
    engine::Task restoreDefaultClip();
};

} // namespace game
