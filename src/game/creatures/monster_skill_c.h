/*
 * Holds the authored skills and timings of an animal's casting, with the running state that
 * `update` and the two coroutines share.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"

#include <string>
#include <vector>

namespace game {

// Lets a hostile animal try one of its skills every few seconds.
class MonsterSkillC : public engine::Component {
public:
    // One authored skill. `castTime` and `delayTime` together are how long `onSkill` stays on: 2
    // seconds with the defaults.
    struct SkillSetting {
        std::string skillName;
        engine::TemplateRef skillTemplate;
        std::string skillAnimation;
        engine::TemplateRef castEffect;
        float castTime = 0.5f;
        float delayTime = 1.5f;
        static void describe(engine::RecordBuilder<SkillSetting>& r);
    };

    engine::Handle<engine::GameObject> mainModel;
    float skillDistance = 4.5f;
    float delay = 2.0f;
    bool begin = false;
    bool onSkill = false;
    bool useSkill = false;
    // Seconds counted towards `delay`, only while `begin` is set and no skill is running.
    float wait = 0.0f;
    engine::Handle<engine::GameObject> eff;
    std::vector<SkillSetting> skillSet = std::vector<SkillSetting>(1);

    void start() override;
    void update() override;

private:
    engine::Task Begin();
    engine::Task Attempt();
};

} // namespace game
