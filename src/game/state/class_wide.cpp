#include "game/state/class_wide.h"

#include <vector>

namespace game {

namespace {

// Filled while the program's static fields are made, before main.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void detail::listClassWideField(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void resetClassWideFields() {
    for (const auto& reset : resets()) {
        reset();
    }
}

std::size_t classWideFieldCount() {
    return resets().size();
}

} // namespace game
