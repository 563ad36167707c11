#include "app/content_fuzz/content_mutator.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/runtime/content_folder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// PROWL_FUZZ_SEED picks the first case, PROWL_FUZZ_SECONDS how long to go on,
// PROWL_FUZZ_CASES how many at most (1 with a failure's seed replays that case alone).
std::uint64_t setting(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The case being run, written out by the signal handler if the process dies in it.
char lastCase[512];
void reportCrash(int sig) {
    const char head[] = "\ncontent fuzz: crashed in ";
    [[maybe_unused]] auto a = write(2, head, sizeof head - 1);
    [[maybe_unused]] auto b = write(2, lastCase, strnlen(lastCase, sizeof lastCase));
    [[maybe_unused]] auto c = write(2, "\n", 1);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
void catchCrashes() {
    // Its own stack, so a stack overflow is reported too.
    static std::vector<char> stack(1 << 16);
    stack_t ss{};
    ss.ss_sp = stack.data();
    ss.ss_size = stack.size();
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = reportCrash;
    sa.sa_flags = SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
        sigaction(sig, &sa, nullptr);
    }
}

class ContentFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        source = fs::path(PROWL_SOURCE_DIR) / "content";
        root = fs::temp_directory_path() / ("prowl-content-fuzz-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::copy(source, root, fs::copy_options::recursive);
        for (const auto& f : fs::recursive_directory_iterator(root)) {
            if (f.path().extension() == ".json") {
                files.push_back(f.path());
            }
        }
        std::sort(files.begin(), files.end());
    }
    void TearDown() override { fs::remove_all(root); }

    // The checker, then the loader on every scene, as the game would load them. Anything but a
    // content error escaping is a fault.
    std::string runOn() {
        engine::LogCapture quiet;
        try {
            engine::ContentFolder folder(root);
            const auto problems = folder.checkAll();
            for (const auto& p : problems) {
                if (p.empty()) {
                    return "an empty problem line";
                }
            }
            for (const auto& scene : fs::directory_iterator(root / "scenes")) {
                engine::World world;
                folder.provideTo(world);
                try {
                    auto staged = folder.objects().stageScene(world, scene.path().stem().string());
                } catch (const engine::ContentError&) {
                }
                folder.withdrawFrom(world);
            }
        } catch (const std::exception& e) {
            return std::string("escaped: ") + e.what();
        }
        return {};
    }

    fs::path source, root;
    std::vector<fs::path> files;
};

TEST_F(ContentFuzz, MutatedContentIsReportedNeverFatal) {
    ASSERT_EQ(runOn(), "") << "the real content";
    {
        engine::ContentFolder folder(root);
        ASSERT_EQ(folder.checkAll(), std::vector<std::string>{}) << "the real content is OK";
    }
    catchCrashes();
    const std::uint64_t first = setting("PROWL_FUZZ_SEED", 1);
    const auto seconds = std::chrono::seconds(setting("PROWL_FUZZ_SECONDS", 20));
    const std::uint64_t most = setting("PROWL_FUZZ_CASES", 1000000000);
    const auto start = Clock::now();
    std::uint64_t cases = 0;
    for (std::uint64_t seed = first; cases < most && Clock::now() - start < seconds;
         ++seed, ++cases) {
        const fs::path& file = files[seed % files.size()];
        const std::string original = readText(file);
        const fuzz::Mutation m = fuzz::mutate(original, seed);
        std::snprintf(lastCase, sizeof lastCase, "seed %llu: %s: %s",
                      static_cast<unsigned long long>(seed),
                      fs::relative(file, root).string().c_str(), m.what.c_str());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << m.text;
        const auto began = Clock::now();
        const std::string fault = runOn();
        const auto took = std::chrono::duration<double>(Clock::now() - began).count();
        EXPECT_EQ(fault, "") << lastCase << " (rerun: PROWL_FUZZ_SEED=" << seed
                             << " PROWL_FUZZ_CASES=1)";
        // A case that takes this long would be a frozen loading screen. Legitimately huge
        // content (a list item repeated 2000 times in a template the level uses 40 times) takes
        // about 5 s on a busy machine, so the bar sits well above that.
        EXPECT_LT(took, 15.0) << lastCase;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
        if (HasFailure()) {
            break;
        }
    }
    std::printf("content fuzz: %llu cases from seed %llu\n", static_cast<unsigned long long>(cases),
                static_cast<unsigned long long>(first));
}

} // namespace
