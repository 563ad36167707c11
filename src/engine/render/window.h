#pragma once

#include "engine/core/math.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "Prowl";
    int width = 1280; // logical size; the drawable may be larger on high-DPI screens
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
};

// The game's window and its OpenGL context: 3.3 core on desktops, OpenGL ES 3.0 where that is
// all there is. With SDL_VIDEODRIVER=offscreen it runs without a display (EGL, software GL).
class Window {
public:
    // Null (with a log line saying why) when video or a GL context cannot be had.
    static std::unique_ptr<Window> create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    using EventHandler = std::function<void(const SDL_Event&)>;
    // Drains the event queue, keeping size and state flags current, and hands every event to
    // `handler` (input, UI, hot keys). Returns false once the window has been asked to close.
    bool pumpEvents(const EventHandler& handler = {});
    bool closeRequested() const { return closeRequested_; }
    void requestClose() { closeRequested_ = true; }

    glm::ivec2 size() const;         // logical units, as pointer events report them
    glm::ivec2 drawableSize() const; // pixels of the framebuffer
    // Minimised or zero-sized: nothing would show, so the loop should skip drawing.
    bool minimised() const;

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    // Leaves full screen for a window of this size.
    void setWindowed(int width, int height);
    void setTitle(const std::string& title);
    // Confines the mouse cursor to the window.
    void setCursorGrab(bool on);

    // Starts SDL's game-controller events (pads already plugged in arrive as "added"); false
    // with a log line when the system has none. Kept apart so the first frame need not wait.
    bool watchGamepads();

    void swapBuffers();
    bool isGles() const { return gles_; }
    const std::string& videoDriver() const { return driver_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
    bool minimisedFlag_ = false;
    bool gles_ = false;
    bool gamepads_ = false;
    std::string driver_;
};

} // namespace engine
