#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"

#include <array>
#include <string>

namespace game {

class LevelEvents;

// The statistics of every animal that fights or can be hunted: attack and defence, health and
// mana, status flags and the elemental damage table.
class StatusC : public engine::Component {
public:
    // One row of the elemental damage table: percent of the defence-reduced damage taken.
    struct elem {
        std::string elementName;
        int effective = 100;
        static void describe(engine::RecordBuilder<elem>& r);
    };
    struct resist {
        int poisonResist = 0;
        int silenceResist = 0;
        int webResist = 0;
        int stunResist = 0;
        static void describe(engine::RecordBuilder<resist>& r);
    };

    std::string characterName;
    engine::Handle<engine::GameObject> questProgress;
    engine::Handle<LevelEvents> quest;
    int characterId = 0;
    int level = 1;
    int atk = 0;
    int def = 0;
    int matk = 0;
    int mdef = 0;
    int exp = 0;
    int maxExp = 100;
    int maxHealth = 100;
    int health = 100;
    int maxMana = 100;
    int mana = 100;
    int statusPoint = 0;
    engine::Handle<engine::GameObject> minimapMark;
    bool dead = false;
    engine::Handle<engine::GameObject> mainModel;
    int addAtk = 0;
    int addDef = 0;
    int addMatk = 0;
    int addMdef = 0;
    int addHPpercent = 0;
    int addMPpercent = 0;
    engine::TemplateRef deathBody;
    engine::Handle<LevelEvents> questM;
    std::string spawnPointName = "PlayerRespawn";
    int buffAtk = 0;
    int buffDef = 0;
    int buffMatk = 0;
    int buffMdef = 0;
    int weaponAtk = 0;
    int weaponMatk = 0;
    bool poison = false;
    bool silence = false;
    bool web = false;
    bool stun = false;
    bool freeze = false;
    bool dodge = false;
    bool brave = false;
    bool barrier = false;
    bool mbarrier = false;
    bool faith = false;
    engine::TemplateRef poisonEffect, silenceEffect, stunEffect, webbedUpEffect;
    std::string stunAnimation, webbedUpAnimation;
    std::array<elem, 5> elementEffective{};
    resist statusResist;
    bool useStateMachine = false;

    void start() override;

    // Physical damage; returns the damage dealt, "Evaded", or the amount unchanged when dead.
    std::string OnDamage(int amount, int element);
    std::string OnMagicDamage(int amount, int element);
    void Heal(int hp, int mp);
    void Death();
    void FuriousKill(engine::GameObject& prey, engine::GameObject* deathModel);
    void assignMarks();
    void CalculateStatus();
    // Writes the player's snapshot to the stored settings.
    void SaveData();

    // Status effects (0 poison ticks, 1 silence, 2 stun, 3 web; seconds otherwise) and buffs
    // (1 barrier, 2 magic barrier, 3 brave, 4 faith); other numbers do nothing.
    void ApplyAbnormalStat(int statId, float dur);
    void ApplyBuff(int statId, float dur, int amount);
    // Experience, levelling up as often as the threshold is reached.
    void gainEXP(int gain);
    void LevelUp(int remainingEXP);

    // Damage after a defence and an element row: at least 1.
    static int reducedDamage(int amount, int defence, int effective);

private:
    std::string applyDamage(int amount, int defence, int element);
    LevelEvents& findDriver();

    // One level's growth, then the level-ups the remainder still reaches.
    void raiseLevel(int remainingEXP);
    void levelUpWhileReached();

    engine::Task OnPoison(int ticks);
    engine::Task OnSilence(float dur);
    engine::Task OnStun(float dur);
    engine::Task OnWebbedUp(float dur);
    engine::Task OnBuff(bool StatusC::*flag, int StatusC::*value, int amount, float dur);
    // The status takes hold against a resistance in percent.
    bool resisted(int resistance);
};

} // namespace game
