#pragma once

#include "app/options.h"

#include <memory>

namespace app {

// Owns the world and its engine services for one run of the game.
class Application {
public:
    explicit Application(Options options);
    ~Application();

    // Runs until the window closes or the frame budget is spent; the process exit code.
    int run();

private:
    struct Parts;
    Options options_;
    std::unique_ptr<Parts> parts_;
};

// Validates every scene and template; prints each fault, exit code 0 when there is none.
int checkContent(const Options& options);

} // namespace app
