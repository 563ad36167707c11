#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>

namespace game {

// The plain mode screen: career or free roam straight to the loading screen, with a free-roam
// lock of its own that opens late in the career.
class Modes : public engine::Component {
public:
    static constexpr int kFreeModeQuest = 17;

    engine::Handle<engine::GameObject> CnvFreeMode;
    engine::Handle<engine::GameObject> lockImage;

    void start() override;
    void playCareerMode();
    void playFreeMode();
    void showCnvFreeMode();
    void hideCnvFreeMode();
    void watchVideo();

private:
    void startLevel(int freeMode, const char* said);
};

// The mode screen's video offer. No video is offered on this screen: asking shows the "no video"
// notice; the completion handlers are reached through the scene's wiring.
class watchvideo : public engine::Component {
public:
    engine::Handle<engine::GameObject> notvidoe;
    engine::Handle<engine::GameObject> notwac;
    std::string levelname;

    void start() override;
    void watchVideo();
    void ShowAd(std::string zone);
    void close();
    void ifVideoWatched();
    void ifVideoNotWatched();
};

} // namespace game
