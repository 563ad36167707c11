#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Light;
class Text;
} // namespace engine

namespace game {

// The story told as a slideshow of staged shots: the camera jumps to each shot's place, its
// actors walk, a line is typed into the panel. The opening story plays before quest 12, the
// rescue story from then on; the end (or Skip) goes on to the level through "Loading".
class StoryScene : public engine::Component {
public:
    struct Scenes {
        std::string scene;
        engine::Handle<engine::GameObject> Actors;
        engine::Handle<engine::GameObject> camPosition;
        engine::Handle<engine::GameObject> lookPoint;
        float time = 0.0f;
        static void describe(engine::RecordBuilder<Scenes>& r);
    };

    std::vector<Scenes> SceneNum = std::vector<Scenes>(1);
    engine::Handle<engine::GameObject> Camera;
    engine::Handle<engine::Image> panel;
    // 0: the opening music; 1: the music from shot 5 on.
    std::vector<engine::AudioClipRef> sounds;
    engine::Handle<engine::Light> daylight;
    int scene = 0;
    int lastingScene = 9;
    bool allow = false;

    void start() override;
    void update() override;
    void skipStory();

    // The line typed in a shot; empty for shots without one.
    static std::string_view storyText(int shot);
    // Whether the text panel shows during a shot.
    static bool panelShown(int shot);

private:
    void startScene();
    void playMusic(std::size_t index);
    void moveActors();
    engine::Task typewriter(float delay);
    engine::Task shotTimer(float delay);
    engine::Task sunset();
    const Scenes& shot() const;
    engine::Text& panelText() const;
    bool sunsetStarted_ = false;
};

} // namespace game
