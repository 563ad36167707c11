#pragma once

#include "engine/core/world.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AnimationSystem;
class AudioSystem;
class BootScreen;
class ContentFolder;
class ContentLibrary;
class Input;
class InputFrame;
class NavigationSystem;
class PhysicsNavSource;
class PhysicsSystem;
class RenderSystem;
class Renderer;
class SceneManager;
class SettingsStore;
class SettingsCommitSystem;
class UiSystem;
class TouchGestures;
class VirtualControls;
class Window;

struct RuntimeOptions {
    bool window = false; // open a window and draw; off for headless runs and most tests
    bool audio = false;  // open the audio device (the mixer runs silently without one)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Off: the window (usually offscreen) starts with drawing off (see setDrawing) and shows no
    // loading screen, so a run at machine speed can still leave pictures of what went wrong.
    bool drawEveryFrame = true;
    // While the first scene loads, the loading screen shows a step of it only this long after
    // its last frame: a quick load goes straight to the scene, as a bar frame sooner than a
    // screen refresh or two is never seen yet costs a frame's drawing.
    std::chrono::milliseconds loadingFrameInterval{33};
    std::filesystem::path contentRoot = PROWL_CONTENT_DIR;
    // Not owned; an in-memory store is used when none is given.
    SettingsStore* settings = nullptr;
    // Instead of `settings`: a store still being opened elsewhere, waited for once the loading
    // screen is up (nothing before it reads the store), so that both take their time at once.
    std::function<SettingsStore*()> awaitSettings;
    // When the program started: the first frames are logged against it as they go up.
    std::optional<std::chrono::steady_clock::time_point> startedAt;
};

// One running game: the world with every engine system it needs, the content, and (when asked
// for) the window, renderer and audio device. The executable, benchmarks and end-to-end tests all
// run the game through this, so headless runs execute the same code as windowed ones.
class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    World& world() { return world_; }
    SceneManager& scenes() { return *scenes_; }
    // Scenes and templates; the models, clips and animators beside them are in contentFolder().
    ContentLibrary& content();
    ContentFolder& contentFolder() { return *content_; }
    SettingsStore& settings() { return *settings_; }
    Input& input() { return *input_; }
    RenderSystem& render() { return *render_; }
    PhysicsSystem& physics() { return *physics_; }
    NavigationSystem& navigation() { return *navigation_; }
    AudioSystem& audio() { return *audio_; }
    UiSystem& ui() { return *ui_; }
    VirtualControls& controls() { return *controls_; }
    TouchGestures& touches() { return *touches_; }
    Window* window() { return window_.get(); }
    // False when a window was asked for and none could be made (logged).
    bool windowOk() const { return !options_.window || static_cast<bool>(window_); }

    // Replaces the current scene right away (false, logged, when it cannot be loaded). Before the
    // first scene is drawn, the loading screen's bar follows the load.
    bool loadScene(const std::string& scene);

    // One frame: the world's step, whose phases (World::step) take the window's events into
    // input, then the feed (if any), and end with drawing. False once the window has been
    // closed.
    bool frame(float dt);

    // Input that comes from elsewhere than the window: the autoplay and replays. The feed runs
    // every frame after the window's events and before anything reads input. With
    // `windowInput` false the window's keys, pointer and pads no longer reach the game (a replay
    // must see only what it recorded); the F-keys and closing the window still work.
    using InputFeed = std::function<void(Input&)>;
    void setInputFeed(InputFeed feed, bool windowInput = true);

    // F9 on the window asks for the session so far to be saved (the executable's recorder does
    // it); like F11 and F3 it never reaches the game. True for the frame it was pressed in.
    bool sessionSaveRequested() const { return saveRequested_; }
    void requestSessionSave() { saveRequested_ = true; }

    // With drawing off, frames still pump the window's events and step the world but draw
    // only the frames a screenshot is asked of (a replay running ahead to where it is to be
    // watched, an autoplay leaving evidence).
    void setDrawing(bool on) { drawing_ = on; }

    // When the window first showed a finished frame (the loading screen), and when it first
    // showed a scene; empty without a window or before it happened.
    std::optional<std::chrono::steady_clock::time_point> firstDrawn() const { return firstDrawn_; }
    std::optional<std::chrono::steady_clock::time_point> firstSceneDrawn() const {
        return firstSceneDrawn_;
    }
    // When input first reached the scene with it on screen: the end of the input, update and UI
    // phases of the first frame that began after the scene was shown.
    std::optional<std::chrono::steady_clock::time_point> interactive() const {
        return interactive_;
    }

private:
    class WindowFrame;
    // The window's part of the frame: its events and the feed, and at the end the drawing.
    bool gatherWindowInput();
    void draw();
    void inputTaken();
    // What the first screen does without: started once it has taken input (or, with no loading
    // screen, on the first frame).
    void startAfterFirstInput();
    void logSinceStart(const std::string& what, std::chrono::steady_clock::time_point at) const;

    RuntimeOptions options_;
    World world_;
    std::unique_ptr<SettingsStore> ownSettings_;
    SettingsStore* settings_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<InputFrame> inputFrame_;
    std::unique_ptr<WindowFrame> windowFrame_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<NavigationSystem> navigation_;
    std::unique_ptr<PhysicsNavSource> navSource_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<SettingsCommitSystem> commit_;
    std::unique_ptr<VirtualControls> controls_;
    std::unique_ptr<TouchGestures> touches_;
    std::unique_ptr<ContentFolder> content_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<BootScreen> boot_;
    std::optional<std::chrono::steady_clock::time_point> firstDrawn_;
    std::optional<std::chrono::steady_clock::time_point> firstSceneDrawn_;
    std::optional<std::chrono::steady_clock::time_point> interactive_;
    bool startedLater_ = false;
    std::uint64_t collectedScene_ = 0; // the scene replacements when the frame was collected
    std::chrono::steady_clock::time_point lastBootFrame_;
    bool debugLines_ = false;
    InputFeed feed_;
    bool windowInput_ = true;
    bool drawing_ = true; // from RuntimeOptions::drawEveryFrame
    bool saveRequested_ = false;
    bool cursorGrabbed_ = false;
};

} // namespace engine
