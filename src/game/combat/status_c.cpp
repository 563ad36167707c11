/*
 * Handles damage, healing, death, minimap marks, derived attack values and the player's save. A
 * hit enters through OnDamage or OnMagicDamage, which pick the defence, and goes through
 * applyDamage and reducedDamage; when health runs out, Death reports to the level driver, destroys
 * the object and leaves a body. The driver handle questM is filled in start and refreshed by
 * findDriver, while SaveData and the player's game over use the handle as it stands. The player's
 * death therefore depends on that handle being set beforehand.
 */
#include "game/combat/status_c.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "game/combat/player_records.h"
#include "game/hud/minimap_mark.h"
#include "game/state/implementation.h"
#include "game/state/keys.h"
#include "game/state/level_events.h"
#include "game/state/require.h"
#include "game/state/services.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace game {

void StatusC::elem::describe(engine::RecordBuilder<elem>& r) {
    r.field("elementName", &elem::elementName).field("effective", &elem::effective);
}

// The values are percentages read by resisted(): at 100 the effect is refused without a roll.
void StatusC::resist::describe(engine::RecordBuilder<resist>& r) {
    r.field("poisonResist", &resist::poisonResist)
        .range(0, 100)
        .help("Percent chance to shrug the effect off.")
        .field("silenceResist", &resist::silenceResist)
        .range(0, 100)
        .field("webResist", &resist::webResist)
        .range(0, 100)
        .field("stunResist", &resist::stunResist)
        .range(0, 100);
}

void StatusC::start() {
    if (auto* qm = findImplementation<LevelEvents>(world())) {
        questM = qm->handle<LevelEvents>();
    }
    // An assigned mark is simply switched on. Without one, only objects tagged Enemy go on to
    // claim a mark from the scene.
    if (auto* mark = minimapMark.get()) {
        mark->setActive(true);
        return;
    }
    engine::log("No Minimap Mark in StatusC for " + gameObject().name());
    if (gameObject().compareTag("Enemy")) {
        engine::log("Assigning Mark to " + gameObject().name());
        assignMarks();
    }
}

// Subtracts the defence, then takes the element's percentage. An amount of 50 against a defence of
// 20 at 150 percent gives 30 * 150 = 4500, so 45. The 64-bit product holds even the extreme int
// inputs, and the result is capped to fit an int again.
int StatusC::reducedDamage(int amount, int defence, int effective) {
    const long long product =
        (static_cast<long long>(amount) - static_cast<long long>(defence)) * effective;
    // Below 100 the division would give 0 or a negative number, and subtracting a negative would
    // heal. A defence at or above the amount thus still lets 1 point through.
    if (product < 100) {
        return 1;
    }
    return static_cast<int>(std::min<long long>(product / 100, std::numeric_limits<int>::max()));
}

std::string StatusC::applyDamage(int amount, int defence, int element) {
    // A further hit on a dead animal must not run Death a second time. This check, the dodge and
    // the won level all return before health is touched.
    if (dead) {
        return std::to_string(amount);
    }
    if (dodge) {
        return "Evaded";
    }
    // A won level is not lost afterwards: while the success sequence runs, the cat's controls
    // are off and the animals left over would otherwise bite it to a game over.
    if (LevelEvents::Success && gameObject().compareTag("Player")) {
        return "0";
    }
    int effective = 100;
    // The table has five rows, 0 to 4. A number outside them is logged and the hit still lands at
    // 100 percent.
    if (element >= 0 && element < static_cast<int>(elementEffective.size())) {
        effective = elementEffective[static_cast<std::size_t>(element)].effective;
    } else {
        engine::log(gameObject().name() + ": StatusC: no element row " + std::to_string(element) +
                    ", taken as 100");
    }
    const int damage = reducedDamage(amount, defence, effective);
    health -= damage;
    if (health <= 0) {
        // Clamped so that readers of health, such as the enemy health bar, do not see a negative
        // value.
        health = 0;
        setEnabled(false);
        // Set before Death is called, so that a hit arriving while it runs stops at the check at
        // the top.
        dead = true;
        Death();
    }
    // This is the full reduced damage, even when less health was left: a hit of 45 on 10 health
    // returns "45".
    return std::to_string(damage);
}

std::string StatusC::OnDamage(int amount, int element) {
    // The barrier buff writes buffDef, so it counts from the next hit without any recalculation.
    // The magic variant works the same way with buffMdef.
    return applyDamage(amount, def + addDef + buffDef, element);
}

std::string StatusC::OnMagicDamage(int amount, int element) {
    return applyDamage(amount, mdef + addMdef + buffMdef, element);
}

void StatusC::Heal(int hp, int mp) {
    // Healing stops at the maximum: 90 of 100 healed by 30 ends at 100.
    health = std::min(health + hp, maxHealth);
    mana = std::min(mana + mp, maxMana);
}

// Searches the world on each call instead of relying on the handle from start, and stores what it
// finds in questM. The code after the check relies on missingReference not returning, since it
// dereferences the pointer.
LevelEvents& StatusC::findDriver() {
    auto* qm = findImplementation<LevelEvents>(world());
    if (!qm) {
        missingReference(*this, "questM");
    }
    questM = qm->handle<LevelEvents>();
    return *qm;
}

void StatusC::Death() {
    auto& self = gameObject();
    if (self.compareTag("Player")) {
        // The save reads the inventory, quest and skill components of this object, so it has to
        // come before the destroy below.
        SaveData();
        require(questM, *this, "questM").GameOver();
    }
    // The save and game over go by tag, but the kill report goes by object name. An object tagged
    // Player under another name passes through both branches.
    if (self.name() != "Player") {
        LevelEvents& qm = findDriver();
        if (auto* item = self.getComponent<MinimapItem>()) {
            item->remove();
        }
        qm.targetKilled(self.name());
    }
    // Position and rotation are copied before the destroy, because the body is placed from them
    // afterwards.
    const engine::Vec3 at = transform().position();
    const engine::Quat facing = transform().rotation();
    world().destroy(self);
    if (deathBody) {
        world().instantiate(deathBody, at, facing);
    } else {
        engine::log("This Object didn't assign the Death Body");
    }
}

// Removes the prey outright: its own StatusC is not consulted, so no damage is computed and no
// body is left by this path. The second argument is ignored.
void StatusC::FuriousKill(engine::GameObject& prey, engine::GameObject* /*deathModel*/) {
    LevelEvents& qm = findDriver();
    engine::log(prey.name());
    std::string lower = prey.name();
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    qm.targetKilled(lower);
    world().destroy(prey);
}

// Pairs by name: an animal called "Fox" takes the first object tagged Mark that is named "FoxMark"
// and whose MinimapMark has no target. When all of them are taken, the animal stays without one.
void StatusC::assignMarks() {
    const std::string wanted = gameObject().name() + "Mark";
    for (auto* candidate : world().findWithTag("Mark")) {
        if (candidate->name() != wanted) {
            continue;
        }
        auto* mark = candidate->getComponent<MinimapMark>();
        if (!mark) {
            engine::log(candidate->name() + " is tagged Mark but has no MinimapMark");
            continue;
        }
        // One free mark each, so that every animal of a kind has its own.
        if (!mark->target) {
            mark->target = gameObject().handle();
            return;
        }
    }
}

void StatusC::CalculateStatus() {
    // Both sums are rebuilt from their parts rather than added to, so a buff drops out once its
    // field is zero: 10 base, 5 buff and 3 weapon give 18, and later 13.
    addAtk = atk + buffAtk + weaponAtk;
    addMatk = matk + buffMatk + weaponMatk;
    maxHealth += maxHealth * addHPpercent / 100;
    maxMana += maxMana * addMPpercent / 100;
    // Only cuts health down to the maximum; it does not fill it up.
    if (health >= maxHealth) {
        health = maxHealth;
    }
    if (mana >= maxMana) {
        mana = maxMana;
    }
}

void StatusC::SaveData() {
    auto* store = service<engine::SettingsStore>(*this, "settings");
    // Without a settings store nothing is written.
    if (!store) {
        return;
    }
    LevelEvents& qm = require(questM, *this, "questM");
    auto& self = gameObject();
    auto& inventory = requireComponent<InventoryC>(self, *this, "player");
    auto& quests = requireComponent<QuestStatC>(self, *this, "player");
    auto& skills = requireComponent<SkillWindowC>(self, *this, "player");
    // The copy further down takes begin() + 3, which would run past the end of a shorter vector.
    // The check stands before the first write, as do the lookups of the driver and the components.
    if (skills.skill.size() < 3) {
        missingReference(*this, "SkillWindowC skill[2]");
    }
    auto put = [store](std::string_view key, int value) { store->setInt(key, value); };
    // Writes one key per element, built from the family name and the index. It stores no count,
    // which is why the two quest lists get size keys of their own.
    auto putAll = [store](std::string_view family, const std::vector<int>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            store->setInt(keys::indexed(family, static_cast<int>(i)), values[i]);
        }
    };
    put(keys::PreviousSave, 10);
    // Free roam plays quest 18 but the career position stays where it was.
    if (!qm.freeMode()) {
        put(keys::Quest, qm.getQuestID());
    }
    store->setString(keys::TempName, characterName);
    put(keys::TempID, characterId);
    put(keys::TempPlayerLevel, level);
    put(keys::TempPlayerATK, atk);
    put(keys::TempPlayerDEF, def);
    put(keys::TempPlayerMATK, matk);
    put(keys::TempPlayerMDEF, mdef);
    put(keys::TempPlayerEXP, exp);
    put(keys::TempPlayerMaxEXP, maxExp);
    put(keys::TempPlayerMaxHP, maxHealth);
    put(keys::TempPlayerMaxMP, maxMana);
    put(keys::TempPlayerSTP, statusPoint);
    put(keys::TempCash, inventory.cash);
    for (std::size_t i = 0; i < inventory.itemSlot.size(); ++i) {
        const int index = static_cast<int>(i);
        put(keys::indexed(keys::TempItem, index), inventory.itemSlot[i]);
        // The two item lists may differ in length; a slot without a quantity is saved with 0.
        put(keys::indexed(keys::TempItemQty, index),
            i < inventory.itemQuantity.size() ? inventory.itemQuantity[i] : 0);
    }
    putAll(keys::TempEquipm, inventory.equipment);
    put(keys::TempWeaEquip, inventory.weaponEquip);
    put(keys::TempArmoEquip, inventory.armorEquip);
    put(keys::TempQuestSize, static_cast<int>(quests.questProgress.size()));
    putAll(keys::TempQuestp, quests.questProgress);
    put(keys::TempQuestSlotSize, static_cast<int>(quests.questSlot.size()));
    putAll(keys::TempQuestslot, quests.questSlot);
    // The iterator pair builds a vector of exactly three, even if the component holds more.
    putAll(keys::TempSkill, {skills.skill.begin(), skills.skill.begin() + 3});
    putAll(keys::TempSkillList, skills.skillListSlot);
    engine::log("Saved");
}

PROWL_COMPONENT(StatusC) {
    using S = StatusC;
    t.field("characterName", &S::characterName)
        .field("questProgress", &S::questProgress)
        .field("quest", &S::quest)
        .field("characterId", &S::characterId)
        .field("level", &S::level)
        .atLeast(1)
        .help("Starting level; each level-up adds 5 status points.")
        .field("atk", &S::atk)
        .atLeast(0)
        .help("Physical attack before equipment and buffs.")
        .field("def", &S::def)
        .atLeast(0)
        .help("Physical defence before equipment and buffs.")
        .field("matk", &S::matk)
        .atLeast(0)
        .help("Magic attack before equipment and buffs.")
        .field("mdef", &S::mdef)
        .atLeast(0)
        .help("Magic defence before equipment and buffs.")
        .field("exp", &S::exp)
        .atLeast(0)
        .help("Experience gathered towards the next level.")
        .field("maxExp", &S::maxExp)
        .atLeast(1)
        .clampOnLoad()
        .help("Experience the next level needs; grows by a quarter each level. Below 1 the "
              "level-up would never stop.")
        .field("maxHealth", &S::maxHealth)
        .atLeast(1)
        .help("Health when full.")
        .field("health", &S::health)
        .atLeast(0)
        .help("Health at the start; 0 is dead.")
        .field("maxMana", &S::maxMana)
        .atLeast(0)
        .help("Mana when full; skills spend it.")
        .field("mana", &S::mana)
        .atLeast(0)
        .field("statusPoint", &S::statusPoint)
        .field("minimapMark", &S::minimapMark)
        .field("dead", &S::dead)
        .field("mainModel", &S::mainModel)
        .field("addAtk", &S::addAtk)
        .field("addDef", &S::addDef)
        .field("addMatk", &S::addMatk)
        .field("addMdef", &S::addMdef)
        .field("addHPpercent", &S::addHPpercent)
        .field("addMPpercent", &S::addMPpercent)
        .field("deathBody", &S::deathBody)
        .help("Template left in the animal's place when it dies (its corpse).")
        .field("questM", &S::questM)
        .field("spawnPointName", &S::spawnPointName)
        .field("buffAtk", &S::buffAtk)
        .field("buffDef", &S::buffDef)
        .field("buffMatk", &S::buffMatk)
        .field("buffMdef", &S::buffMdef)
        .field("weaponAtk", &S::weaponAtk)
        .field("weaponMatk", &S::weaponMatk)
        .field("poison", &S::poison)
        .field("silence", &S::silence)
        .field("web", &S::web)
        .field("stun", &S::stun)
        .field("freeze", &S::freeze)
        .field("dodge", &S::dodge)
        .field("brave", &S::brave)
        .field("barrier", &S::barrier)
        .field("mbarrier", &S::mbarrier)
        .field("faith", &S::faith)
        .field("poisonEffect", &S::poisonEffect)
        .field("silenceEffect", &S::silenceEffect)
        .field("stunEffect", &S::stunEffect)
        .field("webbedUpEffect", &S::webbedUpEffect)
        .field("stunAnimation", &S::stunAnimation)
        .names("clip")
        .field("webbedUpAnimation", &S::webbedUpAnimation)
        .names("clip")
        .field("elementEffective", &S::elementEffective)
        .field("statusResist", &S::statusResist)
        .field("useStateMachine", &S::useStateMachine)
        .op("Death", &S::Death)
        .op("assignMarks", &S::assignMarks)
        .op("CalculateStatus", &S::CalculateStatus)
        .op("SaveData", &S::SaveData)
        .op("gainEXP", &S::gainEXP)
        .op("LevelUp", &S::LevelUp);
}

} // namespace game
