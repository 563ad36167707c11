// Linked with one game module, the modules it declares and the engine, and nothing else: that it
// links at all shows the module calls nothing above it. Running it sets up every component type
// the module registers, as the game does at start.
#include "engine/core/registry.h"

#include <cstdio>

int main() {
    std::printf("%zu component types\n", engine::ComponentRegistry::instance().names().size());
    return 0;
}
