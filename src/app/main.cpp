/*
 * Picks one job from the command line and turns its outcome into the process exit code. Options
 * are parsed first, so a bad one ends with 2 even beside --help. Help, the component list and the
 * content check are then tried in that order, and only the first one asked for is done.
 */
#include "app/allocator.h"
#include "app/application.h"
#include "app/options.h"
#include "engine/core/component_reference.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    app::tuneAllocator();
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "prowl: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.listComponents) {
        std::fputs(engine::componentReference().c_str(), stdout);
        return 0;
    }
    if (parsed.options.checkContent) {
        return app::checkContent(parsed.options);
    }
    // Construction sits inside the try too, so an exception while starting up also ends with 3.
    try {
        app::Application application(parsed.options);
        return application.run();
    } catch (const std::exception& e) {
        // Anything escaping a frame is a crash, not a result.
        std::fprintf(stderr, "prowl: fatal: %s\n", e.what());
        return 3;
    }
}
