#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <array>

namespace engine {
class Image;
}

namespace game {

// Side notices of free roam.
class FreeQuests : public engine::Component {
public:
    engine::Handle<engine::Image> sideNotifier;
    std::array<int, 4> FreeQuestVar{};

    void StartFreeQuest(int quest);
};

} // namespace game
