#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "game/state/class_wide.h"

#include <vector>

namespace engine {
class Text;
}

namespace game {

// The character selection screen: Next and Back page through three characters, the second and
// third are bought with coins, Play starts the level through the loading screen.
class gameplay : public engine::Component {
public:
    // The selected character, 0..2; indexes every per-character list of the level (player
    // animals, joysticks, cameras, arrows). Set back to 0 when the screen opens.
    static inline ClassWide<int> count{0};
    static constexpr int kPrice[3] = {0, 2000, 4000};

    std::vector<engine::Handle<engine::GameObject>> bikes;
    engine::Handle<engine::GameObject> cam;
    engine::Handle<engine::GameObject> pos1, pos2, pos3;
    engine::Handle<engine::GameObject> prices;
    engine::Handle<engine::Text> score;
    engine::Handle<engine::Text> carprice;
    engine::Handle<engine::GameObject> buycar, maincanvas, notEnoughscr, notavail;
    engine::Handle<engine::GameObject> buy, play;
    engine::AudioClipRef sound_touch;
    float speed = 0.1f;
    float startTime = 0.0f, journeyLength = 0.0f;
    int scorecount = 0;
    int purchasedcar1 = 0, purchasedcar2 = 0;
    int p = 0, q = 0;

    void start() override;
    void update() override;

    void nextteam();
    void backteam();
    void bikeselect();
    void BUYCAR();
    void DNTBUYCAR();
    void OK();
    void OKfalsi();
    void buyflycar();
    void watchVideo();
    void ifVideoWatched();
    void ifVideoNotWatched();
    void playlevel();
    void waitSeconds();

    // Whether character `character` may be played: the first always, the others once bought.
    bool owned(int character) const;
    // The price label for a character not yet bought.
    static std::string priceText(int character);

private:
    void click();
    void showOffer(int character);
    void showCharacter();
    void refresh();
    void unlockWithoutCoins(int value);
    void readMenuKeys();
    engine::Task restartMusic();
    engine::AudioClipRef defaultClip_;
};

} // namespace game
