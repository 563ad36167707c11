#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/overlay.h"
#include "engine/ui/gui.h"

#include <string>

namespace game {

class StatusC;

// The player's statistics drawn each frame over the level: a frame picture, the health, mana and
// experience bars, the level and the health and mana figures. The immediate-mode alternative to
// NewHealthBarC's UI images.
class HealthBarC : public engine::Component {
public:
    // What one drawing pass puts on screen, in screen pixels from the top-left corner.
    struct Layout {
        engine::Rect frame, hp, mp, exp, level, hpFigures, mpFigures;
        std::string levelText, hpText, mpText;
    };

    std::string maxHpBar, hpBar, mpBar, expBar, staminaBar;
    engine::Vec2 maxHpBarPosition{20.0f, 20.0f};
    engine::Vec2 hpBarPosition{152.0f, 48.0f};
    engine::Vec2 mpBarPosition{152.0f, 71.0f};
    engine::Vec2 expBarPosition{152.0f, 94.0f};
    engine::Vec2 levelPosition{24.0f, 86.0f};
    int maxHpBarWidth = 310;
    int maxHpBarHeigh = 115;
    int barHeight = 19;
    int expBarHeight = 8;
    engine::GuiStyle textStyle;
    engine::GuiStyle hpTextStyle;
    float barMultiply = 1.6f;
    engine::Handle<engine::GameObject> player;
    float hptext = 100.0f;

    void start() override;
    void onGui() override;

    Layout layout(const StatusC& stats) const;
};

} // namespace game
