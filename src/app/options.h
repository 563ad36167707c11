#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool checkContent = false;
    bool listComponents = false;
    bool fullscreen = false;
    bool offlineOk = false; // keep playing while the device is offline
    bool frontDoor = false; // with --autoplay: start at the main menu and walk into the level
    bool timing = false;    // log the start-up's stages
    std::string scene = "MainMenu";
    bool sceneGiven = false;
    std::optional<long long> frames; // run this many frames, then exit 0
    std::optional<float> frameTime;  // fixed frame time instead of the clock
    std::uint64_t seed = 0;          // 0: seeded from the clock
    bool seedGiven = false;
    std::string settingsPath;                              // empty: the user's data folder
    std::vector<std::pair<std::string, std::string>> sets; // --set KEY=VALUE, in order
    std::string screenshot;                                // written after the last frame
    std::string contentRoot;                               // empty: the installed content folder
    std::string record;                                    // --record: the session to this file
    std::string replay;                                    // --replay: play this recording
    int width = 1280;
    int height = 720;
    // The game plays itself: the career quests firstQuest..lastQuest (all when not given).
    bool autoplay = false;
    std::optional<int> firstQuest, lastQuest;
    std::string report;                    // JSON summary of an autoplay run
    std::optional<double> freeRoamSeconds; // free roam after the career, in game seconds
    bool dieOnce = false;                  // lose the first quest once, then restart it
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line is good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

} // namespace app
