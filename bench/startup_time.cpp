// Start-up of the game against the floor program (a bare SDL2 + OpenGL window to its first frame).
// Each program is started many times, alternately so that both see the same machine, and timed
// from the moment it is spawned to the moment its output says a frame is up, and for the game
// also to the moment its first scene took input (the first frame that began with the scene on
// screen has passed its input, update and UI phases: a tap or key then is handled). Both pay for
// loading their libraries the same way.
//
//   startup_time [--runs N] [--floor PATH] [--game PATH] [-- game arguments]
//
// By default the floor_window and prowl next to this program, the game on a fresh store (each
// run its own) with "--frames 3": the consent screen of the main menu. Without a display the
// offscreen video driver is used.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Marks {
    std::optional<double> firstFrame; // ms from spawn
    std::optional<double> scene;
    std::optional<double> interactive;
};

constexpr const char* kFirstFrameMarker = "first frame drawn after";
constexpr const char* kSceneMarker = "' drawn after";
constexpr const char* kInteractiveMarker = "' took input after";

// Runs `argv` with its output on a pipe and notes when the marker lines arrive.
std::optional<Marks> timeRun(const std::vector<std::string>& argv, const std::string& firstMarker) {
    int out[2];
    if (pipe(out) != 0) {
        std::perror("startup_time: pipe");
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "startup_time: cannot start %s: %s\n", args[0],
                     std::strerror(spawned));
        close(out[0]);
        return std::nullopt;
    }
    Marks marks;
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!marks.firstFrame && line.find(firstMarker) != std::string::npos) {
                marks.firstFrame = ms;
            }
            if (!marks.scene && line.find(kSceneMarker) != std::string::npos) {
                marks.scene = ms;
            }
            if (!marks.interactive && line.find(kInteractiveMarker) != std::string::npos) {
                marks.interactive = ms;
            }
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup_time: %s did not exit cleanly\n", args[0]);
        return std::nullopt;
    }
    return marks;
}

struct Summary {
    double median = 0, low = 0, high = 0;
};

Summary summarise(std::vector<double> v) {
    if (v.empty()) {
        return {};
    }
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void print(const char* what, const std::vector<double>& v) {
    const Summary s = summarise(v);
    std::printf("%-34s median %6.1f ms  (%.1f .. %.1f, %zu runs)\n", what, s.median, s.low, s.high,
                v.size());
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path here = std::filesystem::absolute(argv[0]).parent_path();
    std::string floor = (here / "floor_window").string();
    std::string game = (here.parent_path() / "prowl").string();
    int runs = 15;
    std::vector<std::string> gameArgs;
    bool custom = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--floor" && i + 1 < argc) {
            floor = argv[++i];
        } else if (a == "--game" && i + 1 < argc) {
            game = argv[++i];
        } else if (a == "--") {
            custom = true;
            gameArgs.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr,
                         "usage: startup_time [--runs N] [--floor PATH] [--game PATH] [-- game "
                         "arguments]\n");
            return 2;
        }
    }
    if (!custom) {
        gameArgs = {"--frames", "3"};
    }
    const char* display = std::getenv("DISPLAY");
    if ((display == nullptr || *display == '\0') && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // The game's settings, events and caches go to a folder of the run's own, never the user's.
    std::string scratch = (std::filesystem::temp_directory_path() / "startup_time.XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) {
        std::perror("startup_time: mkdtemp");
        return 1;
    }
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    // A fresh store for every run, so each starts as a first start does (on the consent screen).
    const std::filesystem::path store = std::filesystem::path(scratch) / "store";
    if (std::find(gameArgs.begin(), gameArgs.end(), "--settings") == gameArgs.end()) {
        gameArgs.insert(gameArgs.end(), {"--settings", (store / "settings.db").string()});
    }
    std::vector<std::string> gameCommand{game};
    gameCommand.insert(gameCommand.end(), gameArgs.begin(), gameArgs.end());

    std::vector<double> floorFirst, gameFirst, gameScene, gameInteractive;
    for (int i = 0; i < runs; ++i) {
        if (const auto m = timeRun({floor}, "first frame"); m && m->firstFrame) {
            floorFirst.push_back(*m->firstFrame);
        }
        std::error_code ignored;
        std::filesystem::remove_all(store, ignored);
        std::filesystem::create_directories(store, ignored);
        if (const auto m = timeRun(gameCommand, kFirstFrameMarker)) {
            if (m->firstFrame) {
                gameFirst.push_back(*m->firstFrame);
            }
            if (m->scene) {
                gameScene.push_back(*m->scene);
            }
            if (m->interactive) {
                gameInteractive.push_back(*m->interactive);
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (floorFirst.empty() || gameFirst.empty()) {
        std::fprintf(stderr, "startup_time: no timings (is there a GL context?)\n");
        return 1;
    }
    print("floor program, first frame", floorFirst);
    print("prowl, first frame (loading screen)", gameFirst);
    if (!gameScene.empty()) {
        print("prowl, first frame of the scene", gameScene);
    }
    if (!gameInteractive.empty()) {
        print("prowl, scene takes input", gameInteractive);
    }
    const double floorMedian = summarise(floorFirst).median;
    std::printf("prowl first frame / floor: %.2f x\n", summarise(gameFirst).median / floorMedian);
    if (!gameInteractive.empty()) {
        const Summary s = summarise(gameInteractive);
        std::printf("prowl scene takes input / floor: %.2f x  (%.2f .. %.2f)\n",
                    s.median / floorMedian, s.low / floorMedian, s.high / floorMedian);
    }
    return 0;
}
