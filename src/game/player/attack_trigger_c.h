#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template_ref.h"
#include "game/combat/attack_modes.h"

#include <string>
#include <vector>

namespace game {

class StatusC;
class Tutorials;

// The player animal's attacks: the attack button runs a combo of clips, each striking with a
// damage volume at the attack point; the skill button casts a skill volume; hits knock it back.
class AttackTriggerC : public engine::Component {
public:
    using whileAtk = game::whileAtk;
    using AimType = game::AimType;

    // Voices: one per combo step, the cast, the knock-back.
    struct AtkSound {
        std::vector<engine::AudioClipRef> attackComboVoice = std::vector<engine::AudioClipRef>(3);
        engine::AudioClipRef magicCastVoice;
        engine::AudioClipRef hurtVoice;
        static void describe(engine::RecordBuilder<AtkSound>& r);
    };

    engine::Handle<engine::GameObject> mainModel;
    engine::Handle<engine::GameObject> attackPoint;
    engine::Handle<engine::GameObject> cameraZoomPoint;
    engine::TemplateRef attackTemplate;
    bool shoot = false;
    bool useStateMachine = false;
    engine::Handle<Tutorials> tuto;
    whileAtk whileAttack = whileAtk::MeleeFwd;
    AimType aimingType = AimType::Normal;
    std::vector<engine::TemplateRef> skillTemplates = std::vector<engine::TemplateRef>(3);
    // Lockout after the last combo step: no input at all while set.
    bool atkDelay = false;
    bool freeze = false;
    std::vector<std::string> skillIcon = std::vector<std::string>(3);
    int skillIconSize = 80;
    float attackSpeed = 0.15f;
    double nextFire = 0.0;
    float atkDelay1 = 0.1f;
    float skillDelay = 0.3f;
    std::vector<std::string> attackCombo = std::vector<std::string>(3);
    float attackAnimationSpeed = 1.0f;
    std::vector<std::string> skillAnimation = std::vector<std::string>(3);
    float skillAnimationSpeed = 1.0f;
    std::vector<int> manaCost = std::vector<int>(3, 0);
    std::string hurt;
    bool meleefwd = false;
    bool isCasting = false;
    int c = 0;
    int conCombo = 0;
    engine::Handle<engine::GameObject> Maincam;
    engine::TemplateRef MaincamTemplate;
    engine::TemplateRef attackPointTemplate;
    int str = 0;
    int matk = 0;
    std::string aimIcon;
    int aimIconSize = 40;
    bool flinch = false;
    int skillEquip = 0;
    engine::Vec3 knock{0.0f};
    AtkSound sound;
    engine::Handle<engine::GameObject> pet;
    bool tutorial = false;

    void awake() override;
    void start() override;
    void update() override;

    // Knock-back along `dir` (the "Flinch" message of a hit).
    void Flinch(engine::Vec3 dir);
    void WhileAttackSet(int mode);
    void TutorialAttack();
    // One attack press: continues the combo within its window, else starts it again.
    void requestAttack();
    void castSkill(int n);

private:
    void pointMinimapCamera();
    engine::Task ComboSequence();
    engine::Task SkillSequence(int n);
    engine::Task Lunge();
    engine::Task KnockBack();
    void aim();
    void faceNearestFoe();
    void move(const engine::Vec3& motion);
    void takeControl(bool take);
    void playClip(const std::string& clip, float speed, int layer);
    engine::GameObject& strikePoint();
    void strike(const engine::TemplateRef& tmpl);
    StatusC& stats();
    bool attackPressed() const;
    bool skillPressed() const;
    bool eating() const;
    void refreshPowers();
};

} // namespace game
