#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Whatever the game keeps in the user's cache folder (navigation meshes) stays out of the
    // home folder of whoever runs the tests.
    const std::filesystem::path cache =
        std::filesystem::path(::testing::TempDir()) / "prowl_test_cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // Windows and sound without a display or a sound card, unless the run asks for others.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return RUN_ALL_TESTS();
}
