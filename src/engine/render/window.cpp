/*
 * Wraps one SDL window, its GL context and the SDL subsystems they need. Window::create starts
 * video, sets the framebuffer attributes, opens the window and tries a desktop context before an
 * ES one; the destructor undoes whatever was reached. After that, pumpEvents keeps the close and
 * minimised flags current, and the remaining methods query or change the SDL window. The window
 * pointer is set for every Window that create returns, so the methods use it without checking.
 */
#include "engine/render/window.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace engine {

namespace {

SDL_GLContext createContext(SDL_Window* window, bool gles) {
    // SDL keeps these attributes globally and reads them when a context is created, so each
    // attempt must set all three again: 3.3 core for desktop, 3.0 for ES.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

} // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log(std::string("Window: video could not start: ") + SDL_GetError());
        return nullptr;
    }
    // Framebuffer attributes have to be set before SDL_CreateWindow, which picks the pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own target and only blits colour here: a depth buffer on the
    // window would be megabytes never touched.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // High-DPI support lets the framebuffer have more pixels than the window has logical units,
    // which is why size() and drawableSize() can differ.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Each side falls back on its own: 0 by 600 becomes 1280 by 600.
    const int width = options.width > 0 ? options.width : 1280;
    const int height = options.height > 0 ? options.height : 720;

    // From here on every early return destroys w, and the destructor releases what exists so far
    // and balances the video start above. The constructor is private, so make_unique cannot be
    // used.
    std::unique_ptr<Window> w(new Window());
    // The null check matters because a std::string must not be built from a null pointer.
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (w->window_ == nullptr) {
        log(std::string("Window: could not be created: ") + SDL_GetError());
        return nullptr;
    }
    w->fullscreen_ = options.fullscreen;
    w->context_ = createContext(w->window_, false);
    if (w->context_ == nullptr) {
        // Copied now, because the second attempt can overwrite SDL's error text and the log
        // reports both.
        const std::string desktopError = SDL_GetError();
        w->context_ = createContext(w->window_, true);
        if (w->context_ == nullptr) {
            log("Window: no OpenGL 3.3 core (" + desktopError + ") nor OpenGL ES 3.0 (" +
                SDL_GetError() + ") context");
            return nullptr;
        }
        w->gles_ = true;
    }
    // The swap interval and the glGetString calls below act on the current context, so this comes
    // first.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // -1 asks for adaptive vsync, where a late frame is shown at once instead of waiting for the
    // next refresh. Drivers without it return an error, and plain vsync is used.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    } else if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    log(std::string("Window: ") + (w->gles_ ? "OpenGL ES " : "OpenGL ") +
        reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + w->driver_ + ")");
    return w;
}

// Goes in reverse order of creation: context, window, then subsystems. Null members are skipped,
// which covers a create that stopped halfway.
Window::~Window() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (gamepads_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// gamepads_ makes repeated calls harmless and tells the destructor whether there is a subsystem to
// quit. After a failure it stays false, so a later call tries again.
bool Window::watchGamepads() {
    if (gamepads_) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log(std::string("Window: no gamepad support: ") + SDL_GetError());
        return false;
    }
    gamepads_ = true;
    return true;
}

bool Window::pumpEvents(const EventHandler& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            // Nothing in the class clears this flag, so once set, every later pumpEvents returns
            // false too.
            closeRequested_ = true;
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.windowID == SDL_GetWindowID(window_)) {
            switch (event.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                minimisedFlag_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimisedFlag_ = false;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                closeRequested_ = true;
                break;
            default:
                break;
            }
        }
        // Called after the flags are updated, so a handler that asks this window about closing
        // sees the new state.
        if (handler) {
            handler(event);
        }
    }
    return !closeRequested_;
}

glm::ivec2 Window::size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) {
        // Some drivers (offscreen) report no drawable; the window size is the framebuffer then.
        SDL_GetWindowSize(window_, &w, &h);
    }
    return {w, h};
}

// Three signs are combined: the flag from events, which also covers a hidden window, SDL's own
// state, which is right even before events are pumped, and an empty framebuffer.
bool Window::minimised() const {
    if (minimisedFlag_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) {
        return true;
    }
    const glm::ivec2 d = drawableSize();
    return d.x <= 0 || d.y <= 0;
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log(std::string("Window: full screen switch failed: ") + SDL_GetError());
        return;
    }
    // Reached only on success, so toggleFullscreen keeps working from the real state after a
    // failed switch.
    fullscreen_ = on;
}

void Window::setWindowed(int width, int height) {
    // Full screen is left first, because a full-screen window takes its size from the display and
    // not from SDL_SetWindowSize.
    setFullscreen(false);
    SDL_SetWindowSize(window_, width, height);
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::setCursorGrab(bool on) {
    SDL_SetWindowGrab(window_, on ? SDL_TRUE : SDL_FALSE);
}

void Window::swapBuffers() {
    SDL_GL_SwapWindow(window_);
}

} // namespace engine
