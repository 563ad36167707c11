// Links go to the opener as one argument each, never through a shell.
#include "engine/services/desktop_platform.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Polls for the opener's verdict, which comes from its own process.
std::string failureWithin(engine::DesktopPlatform& p) {
    // 500 tries with 10 ms sleeps give the opener about five seconds. After that the empty result
    // makes the caller's comparison fail instead of hanging the test.
    for (int i = 0; i < 500; ++i) {
        // Taking the failure also clears it, so the value from this call is the one to return; a
        // second call would give an empty string.
        if (std::string f = p.takeOpenFailure(); !f.empty()) {
            return f;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(DesktopPlatform, AMissingOpenerIsReportedAtOnce) {
    engine::DesktopPlatform p({}, "no-such-opener-here");
    EXPECT_FALSE(p.openUrl("market://details?id=x"));
    EXPECT_EQ(p.takeOpenFailure(), "market://details?id=x");
    EXPECT_EQ(p.takeOpenFailure(), "") << "once";
}

TEST(DesktopPlatform, AnOpenerThatFailsLeavesTheLinkForANotice) {
    // The standard command "false" starts normally and exits non-zero, so openUrl reports success
    // and the failure only turns up later.
    engine::DesktopPlatform p({}, "false");
    EXPECT_TRUE(p.openUrl("mailto:a@b.c"));
    EXPECT_EQ(failureWithin(p), "mailto:a@b.c");
}

TEST(DesktopPlatform, TheLinkReachesTheOpenerAsOneUntouchedArgument) {
    const auto dir = std::filesystem::temp_directory_path() / "prowl_opener_test";
    std::filesystem::create_directories(dir);
    const auto script = dir / "opener";
    const auto out = dir / "args";
    // Output left by an earlier run must not be read as the output of this one.
    std::filesystem::remove(out);
    {
        std::ofstream s(script);
        // The script writes its argument count and first argument, each followed by a bar, and
        // only then exits with 3. Once the failure is seen, the args file is therefore complete.
        s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > \"" << out.string() << "\"\nexit 3\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    engine::DesktopPlatform p({}, script.string());
    // The semicolon, the $(...) and the ampersand all mean something to a shell. If one expanded
    // the link, touch would create the file whose absence is checked at the end.
    const std::string link = "mailto:x@y.z?subject=a;$(touch " + (dir / "pwned").string() + ")&b";
    ASSERT_TRUE(p.openUrl(link));
    EXPECT_EQ(failureWithin(p), link) << "exit 3: nothing handled it";
    std::ifstream in(out);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, "1|" + link + "|");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(DesktopPlatform, QuitAndFullScreenGoThroughItsHooks) {
    int quits = 0;
    bool full = false;
    engine::DesktopPlatform p(
        {[&] { ++quits; }, [&] { return full; }, [&](bool on, int, int) { full = on; }});
    p.quit();
    p.setFullscreen(!p.fullscreen(), 1280, 720);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(p.fullscreen());
}

} // namespace
