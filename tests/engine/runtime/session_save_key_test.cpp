// F9 on the window is the runtime's, as F11 and F3 are: it asks for the session to be saved for the
// frame it was pressed in, and the game (and so a recording of its input) never sees it.
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "small_window.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

TEST(SessionSaveKey, F9AsksForASaveForOneFrameAndNeverReachesTheGame) {
    const RuntimeOptions options = smallWindow();
    Runtime runtime(options);
    ASSERT_NE(runtime.window(), nullptr) << "no GL context from the offscreen video driver";
    // Also with the window's input switched off, as during a replay.
    for (bool windowInput : {true, false}) {
        runtime.setInputFeed([](Input&) {}, windowInput);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F9;
        e.key.keysym.sym = SDLK_F9;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        runtime.frame(0.02f);
        EXPECT_TRUE(runtime.sessionSaveRequested()) << windowInput;
        EXPECT_FALSE(runtime.input().getKeyDown("F9"));
        const auto& journal = runtime.input().journal();
        EXPECT_EQ(
            std::count(journal.begin(), journal.end(), InputEvent::key(SDL_SCANCODE_F9, true)), 0);
        runtime.frame(0.02f);
        EXPECT_FALSE(runtime.sessionSaveRequested());
    }
}
