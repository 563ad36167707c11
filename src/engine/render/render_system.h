#pragma once

#include "engine/core/system.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_quality.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"

#include <string>

union SDL_Event;

namespace engine {

class Window;
class World;

// Turns the scene's cameras, lights, sky, mesh renderers, props and particles into a Frame each
// frame (lateFrame), and draws it with the UI overlay and debug lines on top when the application
// calls render(). Reached as world.services().get<RenderSystem>(). Without a renderer (headless)
// it collects nothing but still answers screen-size questions for cameras.
class RenderSystem : public System {
public:
    SystemPlace place() const override { return SystemPlace::Render; }
    explicit RenderSystem(Renderer* renderer = nullptr, Window* window = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Adds itself to the world's systems and services; detach undoes both.
    void attach(World& world);
    void detach(World& world);

    void lateFrame(World& world, float dt) override;

    // Draws what lateFrame collected plus the overlay and lines added since the last draw, takes
    // a requested screenshot, then empties the overlay and lines for the next frame.
    void render();
    void present();
    // Waits for the GPU to finish the frames presented so far (start-up timing).
    void finish();

    // The UI's drawing list for this frame, in drawable pixels unless its size is changed.
    Overlay& overlay() { return frame_.overlay; }
    void addLine(const Vec3& from, const Vec3& to, const Vec4& colour, bool depthTest = true);
    const Frame& frame() const { return frame_; }

    // Written after the next render(); the last request of a frame wins.
    void requestScreenshot(const std::string& path) { screenshotPath_ = path; }
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    // Screenshots asked for that could not be written (each logged why).
    int failedScreenshots() const { return failedScreenshots_; }
    void setScreenshotFolder(const std::string& folder) { screenshotFolder_ = folder; }
    // The window drawn into; null when headless.
    Window* window() const { return window_; }
    // F12 asks for a screenshot in the screenshot folder; true when the event was used.
    bool handleEvent(const SDL_Event& event);

    // Drawable pixels of the window, or the size given for headless runs (1280 x 720).
    glm::ivec2 screenSize() const;
    void setScreenSize(const glm::ivec2& size) { headlessSize_ = size; }

    // The models that "model:" meshes and "skin:" textures are made from (not owned).
    void setModels(ModelLibrary* models) {
        meshes_.setModels(models);
        textures_.setModels(models);
    }
    MeshLibrary& meshes() { return meshes_; }
    TextureLibrary& textures() { return textures_; }
    Renderer* renderer() const { return renderer_; }
    // The detail level props and shadows are drawn at; medium until set.
    void setQuality(RenderQuality quality) { quality_ = quality; }
    RenderQuality quality() const { return quality_; }
    // Milliseconds the last render() took on this thread (GPU work may finish later).
    double lastRenderMilliseconds() const { return lastRenderMs_; }
    // Milliseconds the last collection of the scene into a frame took (lateFrame).
    double lastCollectMilliseconds() const { return lastCollectMs_; }

private:
    void collect(World& world);
    void collectProps(World& world, const Vec3* eye);

    Renderer* renderer_;
    Window* window_;
    RenderQuality quality_ = RenderQuality::Medium;
    Frame frame_;
    MeshLibrary meshes_;
    TextureLibrary textures_;
    glm::ivec2 headlessSize_{1280, 720};
    std::string screenshotPath_;
    std::string screenshotFolder_ = "screenshots";
    int failedScreenshots_ = 0;
    double lastRenderMs_ = 0.0;
    double lastCollectMs_ = 0.0;
};

} // namespace engine
