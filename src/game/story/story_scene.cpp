/*
 * Plays a story as a chain of timed shots. start() picks the first and last shot, startScene()
 * stages the current one and starts two coroutines: typewriter() fills the panel while shotTimer()
 * waits out the shot, hides its actors, advances `scene` and calls startScene() again. Past
 * `lastingScene` the timer calls skipStory() instead. update() moves actors only while `allow` is
 * set, which the timer switches on and off. `scene` indexes SceneNum as well as the text, panel
 * and movement tables, so inserting a shot means renumbering them together.
 */
#include "game/story/story_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/content/scene_manager.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/character_mover.h"
#include "engine/render/light.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/mainmenu.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

#include <array>

namespace game {

namespace {

// Who walks in each shot, which way and how fast.
struct ShotMove {
    // Child indices under the shot's Actors object. `speeds` runs parallel to this list and must
    // be at least as long, since moveActors() reads speeds[i] without a check.
    std::vector<std::size_t> actors;
    engine::Vec3 direction{0.0f};
    std::vector<float> speeds;
};

// The position in the table is the shot number, so shots that stand still need an empty entry to
// keep later ones in place. Shot 12 lies past the twelve entries and gets `none`, which moves
// nobody.
const ShotMove& shotMove(int shot) {
    static const ShotMove none{};
    static const std::array<ShotMove, 12> moves{{
        {{0, 1}, {1, 0, 0}, {1.2f, 1.2f}},
        {{0, 1}, {0, 0, -1}, {1.2f, 1.2f}},
        {},
        {{0}, {0, 0, 1}, {1.2f}},
        {{0}, {1, 0, 0}, {1.2f}},
        {{0}, {-1, 0, 0}, {1.2f}},
        {},
        {},
        {{0}, {1, 0, 0}, {2.0f}},
        {{0}, {0, 0, 1}, {6.0f}},
        {{0, 1}, {1, 0, 0}, {0.8f, 4.0f}},
        {{0, 1, 2}, {1, 0, 0}, {5.0f, 5.0f, 5.0f}},
    }};
    return shot >= 0 && shot < static_cast<int>(moves.size())
               ? moves[static_cast<std::size_t>(shot)]
               : none;
}

} // namespace

void StoryScene::Scenes::describe(engine::RecordBuilder<Scenes>& r) {
    r.field("scene", &Scenes::scene)
        .field("Actors", &Scenes::Actors)
        .field("camPosition", &Scenes::camPosition)
        .field("lookPoint", &Scenes::lookPoint)
        .field("time", &Scenes::time)
        .atLeast(0.0f);
}

std::string_view StoryScene::storyText(int shot) {
    switch (shot) {
    case 0:
        return "Snow leopard and his mate were going for hunting to have a feast for dinner. ";
    case 1:
        return "They used to hunt and get good food and life was just good. ";
    case 3:
        return "Until one unfortunate morning, when female leopard went for a walk. ";
    case 5:
        return "Some hunters were waiting for a good hunt. ";
    case 6:
        return "Sadly, the poor female became their target. ";
    case 9:
        return "You must find and rescue your loved one. ";
    default:
        return {};
    }
}

// From 0 to 13 the panel shows for exactly the shots that have a line in storyText(). A shot not
// listed here shows the panel, so a new silent shot needs a case of its own.
bool StoryScene::panelShown(int shot) {
    switch (shot) {
    case 2:
    case 4:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
        return false;
    default:
        return true;
    }
}

// startScene() calls this before it switches the panel on, so the text must be found even when the
// shot before left the panel hidden.
engine::Text& StoryScene::panelText() const {
    auto* label =
        require(panel, *this, "panel").gameObject().getComponentInChildren<engine::Text>(true);
    if (!label) {
        missingReference(*this, "panel/Text");
    }
    return *label;
}

// Guards the index against a SceneNum that is too short: the opening story needs 10 entries and
// the rescue story, which runs from 10 to 12, needs 13.
const StoryScene::Scenes& StoryScene::shot() const {
    if (scene < 0 || scene >= static_cast<int>(SceneNum.size())) {
        missingReference(*this, "SceneNum[" + std::to_string(scene) + "]");
    }
    return SceneNum[static_cast<std::size_t>(scene)];
}

void StoryScene::start() {
    // Hidden up front, because startScene() shows only the current shot's actors and shotTimer()
    // hides only those of the shot that ends. An unset handle passes here but is required once its
    // shot begins.
    for (const Scenes& s : SceneNum) {
        if (auto* actors = s.Actors.get()) {
            actors->setActive(false);
        }
    }
    auto* store = service<engine::SettingsStore>(*this, "settings");
    // Without a settings store the quest can't be read and the opening story plays.
    const bool rescue = store && store->getInt(keys::Quest) >= 12;
    scene = rescue ? 10 : 0;
    lastingScene = rescue ? 12 : 9;
    startScene();
}

// Music is optional: with the sound off or too few clips the shot simply runs without it.
void StoryScene::playMusic(std::size_t index) {
    if (!mainmenu::BgSound || index >= sounds.size()) {
        return;
    }
    requireComponent<engine::AudioSource>(require(Camera, *this, "Camera"), *this, "Camera")
        .playOneShot(sounds[index], 0.6f);
}

void StoryScene::startScene() {
    panelText().text.clear();
    require(panel, *this, "panel").gameObject().setActive(panelShown(scene));
    if (scene == 0) {
        playMusic(0);
    } else if (scene == 5) {
        // Stops the source before the second clip starts. The rescue story begins at shot 10 and
        // so meets neither of these music cues.
        requireComponent<engine::AudioSource>(require(Camera, *this, "Camera"), *this, "Camera")
            .stop();
        playMusic(1);
    }
    const Scenes& s = shot();
    require(s.Actors, *this, "Actors").setActive(true);
    auto& cam = require(Camera, *this, "Camera").transform();
    cam.setPosition(require(s.camPosition, *this, "camPosition").transform().position());
    // Without a look point the camera keeps the rotation it had in the shot before.
    if (auto* look = s.lookPoint.get()) {
        cam.lookAt(look->transform().position());
    }
    startCoroutine(typewriter(s.time));
    startCoroutine(shotTimer(s.time));
}

engine::Task StoryScene::typewriter(float delay) {
    // Taken once, so later changes to `scene` don't switch lines midway. The view points at a
    // string literal and stays valid across the waits.
    const std::string_view line = storyText(scene);
    for (char c : line) {
        // The wait is sized for 100 characters ending two seconds before the shot does: a shot of
        // 12 seconds gives 0.1 seconds a character, and a shorter line finishes earlier.
        co_await engine::waitForSeconds((delay - 2.0f) / 100.0f);
        panelText().text.push_back(c);
    }
}

engine::Task StoryScene::shotTimer(float delay) {
    allow = true;
    co_await engine::waitForSeconds(delay);
    allow = false;
    // Must come before the increment, because shot() looks up the actors through `scene`.
    require(shot().Actors, *this, "Actors").setActive(false);
    ++scene;
    // In the opening story shot 9 raises `scene` to 10, past 9, so the level loads after two more
    // seconds. `allow` is already off, so no actor of shot 10 moves meanwhile.
    if (scene > lastingScene) {
        co_await engine::waitForSeconds(2.0f);
        skipStory();
    } else {
        startScene();
    }
}

engine::Task StoryScene::sunset() {
    auto& light = require(daylight, *this, "daylight");
    for (int i = 0; i < 12; ++i) {
        co_await engine::waitForSeconds(0.1f);
        light.setIntensity(light.intensity() - 0.1f);
    }
    co_await engine::waitForSeconds(2.0f);
    for (int i = 0; i < 12; ++i) {
        co_await engine::waitForSeconds(0.1f);
        light.setIntensity(light.intensity() + 0.1f);
    }
}

void StoryScene::moveActors() {
    if (scene == 2) {
        // `allow` is cleared below, so update() stays idle for the rest of this shot; the flag
        // also keeps a second sunset from starting, as it is never reset.
        if (!sunsetStarted_) {
            sunsetStarted_ = true;
            startCoroutine(sunset());
        }
        allow = false;
        return;
    }
    const ShotMove& move = shotMove(scene);
    if (move.actors.empty()) {
        return;
    }
    engine::GameObject& actors = require(shot().Actors, *this, "Actors");
    const float dt = world().time().deltaTime;
    for (std::size_t i = 0; i < move.actors.size(); ++i) {
        engine::GameObject& actor = requireChild(actors, move.actors[i], *this, "Actors");
        if (auto* mover = actor.getComponent<engine::CharacterMover>()) {
            // Speeds are per second and the directions have unit length: in shot 9, a frame of
            // 0.02 seconds moves the actor 6.0 * 0.02 = 0.12 along +Z.
            mover->move(move.direction * move.speeds[i] * dt);
        }
    }
}

void StoryScene::update() {
    if (allow) {
        moveActors();
    }
}

// Reached from the timer at the end and through the registered operation at any time. The
// destination is stored before the load is requested, so it is in place when the "Loading" scene
// comes up.
void StoryScene::skipStory() {
    if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
        store->setString(keys::Scene, "MainScene");
    }
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene("Loading");
    }
}

PROWL_COMPONENT(StoryScene) {
    t.field("SceneNum", &StoryScene::SceneNum)
        .field("Camera", &StoryScene::Camera)
        .field("panel", &StoryScene::panel)
        .field("sounds", &StoryScene::sounds)
        .field("daylight", &StoryScene::daylight)
        .op("skipStory", &StoryScene::skipStory);
}

} // namespace game
