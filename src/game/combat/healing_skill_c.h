/*
 * Declares a one-shot skill component: its fields are the settings, start hands over to
 * ApplyEffect, and the buff enum gets its text names at the end.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"

#include <string>

namespace game {

// A skill object that heals its caster and may grant a buff, then removes itself.
class HealingSkillC : public engine::Component {
public:
    enum class buff { None = 0, Barrier = 1, MagicBarrier = 2, Brave = 3, Faith = 4 };

    int hpRestore = 0;
    // A percentage either way: 15 rolls between about 85 and 115 percent of hpRestore.
    int variance = 15;
    engine::TemplateRef Popup;
    buff buffs = buff::None;
    int statusAmount = 0;
    float statusDuration = 5.5f;
    std::string shooterTag = "Player";
    engine::TemplateRef hitEffect;
    engine::Handle<engine::GameObject> target;

    void start() override;
    void ApplyEffect();
};

} // namespace game

// Listed by enum value, from None at 0 to Faith at 4.
template <> struct engine::EnumNames<game::HealingSkillC::buff> {
    static constexpr std::string_view names[] = {"None", "Barrier", "MagicBarrier", "Brave",
                                                 "Faith"};
};
