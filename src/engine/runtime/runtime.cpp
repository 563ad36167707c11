#include "engine/runtime/runtime.h"

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/startup_timeline.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/input/key_bindings.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/runtime/boot_screen.h"
#include "engine/runtime/content_folder.h"
#include "engine/runtime/physics_nav_source.h"
#include "engine/runtime/terrain.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/settings/settings_commit_system.h"
#include "engine/settings/settings_path.h"
#include "engine/ui/status_notice.h"
#include "engine/ui/touch_gestures.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/virtual_controls.h"

#include <SDL.h>
#include <future>

namespace engine {

namespace {

// The default bindings with the player's remapped keys and pad buttons over them.
InputMap playerInputMap(const SettingsStore& settings) {
    std::vector<std::string> problems;
    InputMap map = storedInputMap(
        [&](std::string_view key) { return std::string(settings.getString(key)); }, problems);
    for (const std::string& p : problems) {
        log("Controls: " + p);
    }
    return map;
}

} // namespace

class Runtime::WindowFrame final : public System {
public:
    explicit WindowFrame(Runtime& runtime) : runtime_(runtime) {}
    SystemPlace place() const override { return SystemPlace::Window; }
    bool gatherInput(World& /*world*/, float /*dt*/) override {
        return runtime_.gatherWindowInput();
    }
    // By now the frame's input has reached the scene's behaviours and its UI.
    void lateFrame(World& /*world*/, float /*dt*/) override {
        runtime_.collectedScene_ = runtime_.scenes_->replacements();
        runtime_.inputTaken();
        runtime_.startAfterFirstInput();
    }
    void drawFrame(World& /*world*/) override { runtime_.draw(); }

private:
    Runtime& runtime_;
};

Runtime::Runtime(const RuntimeOptions& options)
    : options_(options), drawing_(options.drawEveryFrame) {
    ui_ = std::make_unique<UiSystem>();
    if (options_.window) {
        // The fonts bake on a worker while the window opens; the loading screen's title needs
        // them.
        ui_->painter().fonts().preload();
    }

    if (options_.window) {
        WindowOptions w;
        w.width = options_.width;
        w.height = options_.height;
        w.fullscreen = options_.fullscreen;
        window_ = Window::create(w);
        markStartupStage("window and GL context");
        if (window_) {
            renderer_ = Renderer::create(*window_);
            markStartupStage("renderer (overlay program)");
            if (!renderer_) {
                window_.reset();
            }
        }
        if (!window_) {
            log("No window could be opened; running without one");
        }
    }

    // The player's own keys go over these once the store is open.
    input_ = std::make_unique<Input>();
    world_.services().provide<Input>(input_.get());
    if (window_) {
        const auto size = window_->size();
        input_->setScreenSize(size.x, size.y);
    } else {
        input_->setScreenSize(options_.width, options_.height);
    }
    inputFrame_ = std::make_unique<InputFrame>(*input_);
    world_.addSystem(inputFrame_.get());
    windowFrame_ = std::make_unique<WindowFrame>(*this);
    world_.addSystem(windowFrame_.get());

    physics_ = std::make_unique<PhysicsSystem>();
    physics_->attach(world_);
    navigation_ = std::make_unique<NavigationSystem>();
    navigation_->install(world_);
    navigation_->setCacheFolder(userCacheFolder() / "navigation");
    navigation_->setGroundHeight(
        [this, terrain = Handle<Terrain>()](float x, float z) mutable -> std::optional<float> {
            Terrain* t = terrain.get();
            if (!t && (t = Terrain::main(world_))) {
                terrain = t->handle<Terrain>();
            }
            return t ? std::optional<float>(t->heightAt(x, z)) : std::nullopt;
        });
    // The scene's static colliders are what the navigation mesh is built from.
    navSource_ = std::make_unique<PhysicsNavSource>(physics_->physics());
    navigation_->addSource(navSource_.get());
    animation_ = std::make_unique<AnimationSystem>();
    animation_->attach(world_);
    audio_ = std::make_unique<AudioSystem>(false);
    audio_->attach(world_);
    // The sound device (a sound server's handshake, a probe of the cards) opens on a worker
    // while the loading screen draws; nothing plays before the first scene loads.
    std::future<bool> audioOpening;
    if (options_.audio && window_) {
        audioOpening = std::async(std::launch::async, [this] { return audio_->openDevice(); });
    }
    render_ = std::make_unique<RenderSystem>(renderer_.get(), window_.get());
    render_->attach(world_);
    // F12 shots go where the user keeps pictures, never into whatever folder we started in.
    render_->setScreenshotFolder(screenshotFolder().string());
    if (!window_) {
        render_->setScreenSize({options_.width, options_.height});
    }
    ui_->attach(world_);
    markStartupStage("engine systems");
    if (window_ && options_.drawEveryFrame) {
        boot_ = std::make_unique<BootScreen>(*renderer_, *window_, ui_->painter());
        if (boot_->show(0.0f)) {
            renderer_->finish();
            firstDrawn_ = lastBootFrame_ = std::chrono::steady_clock::now();
            logSinceStart("first frame drawn", *firstDrawn_);
        }
        markStartupStage("loading screen drawn");
    }
    // Nothing before needs the store, so a slow disk holds up no more than the first scene.
    if (options_.awaitSettings) {
        settings_ = options_.awaitSettings();
        markStartupStage("settings store ready");
    } else if (options_.settings) {
        settings_ = options_.settings;
    }
    if (settings_ == nullptr) {
        ownSettings_ = std::make_unique<MemorySettingsStore>();
        settings_ = ownSettings_.get();
    }
    world_.services().provide<SettingsStore>(settings_);
    input_->setMap(playerInputMap(*settings_));
    commit_ = std::make_unique<SettingsCommitSystem>(*settings_);
    world_.addSystem(commit_.get());
    controls_ = std::make_unique<VirtualControls>();
    controls_->attach(world_);
    touches_ = std::make_unique<TouchGestures>();
    touches_->attach(world_);

    content_ = std::make_unique<ContentFolder>(options_.contentRoot);
    content_->provideTo(world_);
    scenes_ = std::make_unique<SceneManager>(world_, content_->objects());
    markStartupStage("content folder");
    if (audioOpening.valid()) {
        audioOpening.get();
        markStartupStage("sound device ready");
    }
}

Runtime::~Runtime() {
    // Scene objects first: their last hooks may still use any service.
    world_.unloadScene();
    scenes_.reset();
    content_->withdrawFrom(world_);
    touches_->detach(world_);
    controls_->detach(world_);
    world_.removeSystem(commit_.get());
    settings_->commit();
    ui_->detach(world_);
    render_->detach(world_);
    navigation_->removeSource(navSource_.get());
    navigation_->uninstall(world_);
    animation_->detach(world_);
    physics_->detach(world_);
    world_.removeSystem(windowFrame_.get());
    world_.removeSystem(inputFrame_.get());
}

ContentLibrary& Runtime::content() {
    return content_->objects();
}

void Runtime::logSinceStart(const std::string& what,
                            std::chrono::steady_clock::time_point at) const {
    if (options_.startedAt) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(at - *options_.startedAt);
        log(what + " after " + std::to_string(ms.count()) + " ms");
    }
}

bool Runtime::loadScene(const std::string& scene) {
    if (!boot_) {
        return scenes_->loadNow(scene);
    }
    return scenes_->loadNow(scene, [this](float progress) {
        const auto now = std::chrono::steady_clock::now();
        markStartupStage("scene loading to " + std::to_string(static_cast<int>(progress * 100)) +
                         "%");
        if (now - lastBootFrame_ < options_.loadingFrameInterval) {
            return;
        }
        if (boot_->show(progress)) {
            lastBootFrame_ = now;
        }
        markStartupStage("loading screen at " + std::to_string(static_cast<int>(progress * 100)) +
                         "%");
    });
}

void Runtime::inputTaken() {
    if (!firstSceneDrawn_ || interactive_) {
        return;
    }
    interactive_ = std::chrono::steady_clock::now();
    markStartupStage("input taken by the scene");
    logSinceStart("scene '" + scenes_->activeScene() + "' took input", *interactive_);
    if (StartupTimeline::instance().started()) {
        log(StartupTimeline::instance().table());
    }
}

void Runtime::startAfterFirstInput() {
    const bool waitForScreen = firstDrawn_.has_value();
    if (startedLater_ || (waitForScreen && !interactive_)) {
        return;
    }
    startedLater_ = true;
    // The pads already plugged in arrive as added devices on the next frames, which no player
    // tells from their arriving at once.
    if (window_) {
        window_->watchGamepads();
    }
}

void Runtime::setInputFeed(InputFeed feed, bool windowInput) {
    feed_ = std::move(feed);
    windowInput_ = windowInput;
}

bool Runtime::frame(float dt) {
    // Read every frame: the options screen may change it at any time.
    render_->setQuality(settings_->has(kGraphicsQualityKey)
                            ? qualityFromStored(settings_->getInt(kGraphicsQualityKey))
                            : RenderQuality::Medium);
    const Camera* camera = Camera::main(world_);
    const std::optional<Vec3> eye =
        camera != nullptr ? std::optional<Vec3>{camera->transform().position()} : std::nullopt;
    animation_->setViewer(eye);
    animation_->setViewCone(
        camera != nullptr
            ? std::optional<AnimationSystem::ViewCone>{AnimationSystem::ViewCone{
                  camera->transform().forward(),
                  std::atan(std::tan(glm::radians(camera->view().fieldOfView) * 0.5f) *
                            std::sqrt(1.0f + camera->aspect() * camera->aspect()))}}
            : std::nullopt);
    navigation_->setViewer(eye);
    return world_.step(dt);
}

bool Runtime::gatherWindowInput() {
    saveRequested_ = false;
    if (window_) {
        const bool open = window_->pumpEvents([this](const SDL_Event& e) {
            if (render_->handleEvent(e)) {
                return;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_F11) {
                    window_->toggleFullscreen();
                    return;
                }
                if (e.key.keysym.sym == SDLK_F3) {
                    debugLines_ = !debugLines_;
                    return;
                }
                if (e.key.keysym.sym == SDLK_F9) {
                    saveRequested_ = true;
                    return;
                }
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                input_->setScreenSize(e.window.data1, e.window.data2);
            }
            if (windowInput_) {
                input_->handleEvent(e);
            }
        });
        if (!open) {
            return false;
        }
        if (input_->cursorLocked() != cursorGrabbed_) {
            cursorGrabbed_ = input_->cursorLocked();
            window_->setCursorGrab(cursorGrabbed_);
        }
    }
    if (feed_) {
        feed_(*input_);
    }
    return true;
}

void Runtime::draw() {
    // A screenshot asked for is drawn even while drawing is off.
    const bool draw = drawing_ || render_->screenshotPending();
    if (!window_ || window_->minimised() || !draw) {
        return;
    }
    if (scenes_->replacements() != collectedScene_ && !render_->screenshotPending()) {
        // The scene was replaced after the frame's picture was collected: it would show the old
        // scene's objects under the new one's interface. The last frame stays on screen until
        // the new scene's first, one drawing sooner (a picture asked of this frame is taken).
        return;
    }
    if (debugLines_) {
        // Colliders near the camera only: a whole terrain would be millions of lines.
        std::vector<DebugLine> lines;
        const Camera* camera = Camera::main(world_);
        physics_->physics().debugLines(lines, camera ? camera->transform().position() : Vec3(0.0f),
                                       50.0f);
        for (const auto& line : lines) {
            render_->addLine(line.from, line.to, Vec4(line.colour, 1.0f), false);
        }
    }
    if (boot_) {
        markStartupStage("first scene frame: update");
    }
    ui_->drawGui(world_);
    drawStatusNotice(render_->overlay(), ui_->painter(), ui_->screenSize(), settings_->savingOff());
    render_->render();
    if (boot_) {
        markStartupStage("first scene frame: draw");
    }
    render_->present();
    if (boot_) {
        // The scene is on screen: the loading screen's work is done.
        boot_.reset();
        renderer_->finish();
        firstSceneDrawn_ = std::chrono::steady_clock::now();
        markStartupStage("first scene frame: shown");
        logSinceStart("scene '" + scenes_->activeScene() + "' drawn", *firstSceneDrawn_);
    }
}

} // namespace engine
