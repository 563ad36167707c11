#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"

#include <string>

namespace game {

// A damage volume: rolls its damage once when the attacker hands over its powers, and applies it
// to an animal of the other side on contact.
class BulletStatusC : public engine::Component {
public:
    enum class AtkType { Physic = 0, Magic = 1 };
    enum class Elementala { Normal = 0, Fire = 1, Ice = 2, Earth = 3, Lightning = 4 };

    int damage = 10;
    int damageMax = 20;
    int playerAttack = 5;
    int totalDamage = 0;
    int variance = 15;
    std::string shooterTag = "Player";
    engine::Handle<engine::GameObject> shooter;
    engine::TemplateRef Popup;
    engine::TemplateRef hitEffect;
    bool flinch = false;
    bool penetrate = false;
    std::string popDamage;
    AtkType AttackType = AtkType::Physic;
    Elementala element = Elementala::Normal;

    // Called by the attacker right after creating the volume; rolls totalDamage.
    void Setting(int str, int mag, const std::string& tag, engine::GameObject* owner);
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    // The contact rules, for the object whose collider entered the volume.
    void contact(engine::GameObject& other);
};

} // namespace game

template <> struct engine::EnumNames<game::BulletStatusC::AtkType> {
    static constexpr std::string_view names[] = {"Physic", "Magic"};
};
template <> struct engine::EnumNames<game::BulletStatusC::Elementala> {
    static constexpr std::string_view names[] = {"Normal", "Fire", "Ice", "Earth", "Lightning"};
};
