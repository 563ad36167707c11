#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/state/class_wide.h"

#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

// The mode and skin selection screen: career or free roam, one of three skins (two bought with
// coins), free coins, and Play through the loading screen.
class InappScript : public engine::Component {
public:
    // The selected skin, 0..2, applied to the player models at level start. Set back to 0 when
    // the screen opens.
    static inline ClassWide<int> count{0};
    // Coins each locked skin costs, by skin.
    static constexpr int kSkinPrice[3] = {0, 1000, 1500};
    // The stored quest from which free roam opens on this screen.
    static constexpr int kFreeModeQuest = 10;

    engine::Handle<engine::Text> coinstimer;
    engine::Handle<engine::GameObject> CoinButton;
    engine::Handle<engine::Text> ScoreTxt;
    engine::Handle<engine::Text> Scoretext;
    engine::Handle<engine::GameObject> HandAnim;
    engine::Handle<engine::GameObject> LockFremodePanel;
    std::vector<engine::Handle<engine::GameObject>> TexturesImg;
    std::vector<engine::Handle<engine::GameObject>> PriceTextures;
    engine::Handle<engine::GameObject> freemodebtn, Storymodebtn;
    engine::Handle<engine::GameObject> lockImage;
    engine::Handle<engine::GameObject> PlayerModel;
    engine::Handle<engine::GameObject> Player;
    // The showcase rig's skin for each choice.
    std::vector<int> PlayerTextures{0, 1, 2};
    engine::Handle<engine::GameObject> Getbtn, Playbtn;
    engine::Handle<engine::GameObject> unlockPanel;
    engine::Handle<engine::GameObject> VidePanel;
    engine::Handle<engine::Animator> ModesPanel;
    engine::AudioClipRef sound_touch;
    bool ismodeopen = false;

    void start() override;
    void update() override;

    void playCareerMode();
    void playFreeMode();
    void ModeLockPanelHide();
    void ModePanelToggle();
    void SetPlayerTexture(int num);
    void GetFunction();
    void Unlock();
    void UnlockPanelHide();
    void VidePanelShow();
    void VidePanelHide();
    void FreeCoins();
    void PlayLevel();
    void Home();
    void HidePlayer();
    void ShowPlayer();

    // Whether skin `skin` may be worn: the free one always, the others once bought.
    bool skinOwned(int skin) const;

private:
    void click();
    void showSkinOnModel(int skin);
    void showGetOrPlay(int skin);
    void setModeLook(bool freeMode);
    void showCoins(engine::Text& text);
    void readMenuKeys();
    engine::Vec4 careerColour_{1.0f}, freeColour_{1.0f};
};

} // namespace game
