#pragma once

#include <string>
#include <string_view>

// Every key the game keeps in the stored settings, spelled exactly as stored: a misspelt key
// silently reads as a first run, so code names keys only through these constants.
namespace game::keys {

// Progress and mode.
inline constexpr std::string_view Quest = "Quest";
inline constexpr std::string_view FreeMode = "FreeMode";
inline constexpr std::string_view FreeModeLock = "FreeModeLock";
inline constexpr std::string_view Scene = "Scene";
inline constexpr std::string_view PlayC = "PlayC";
inline constexpr std::string_view Skip = "Skip";
inline constexpr std::string_view YesSkip = "YesSkip";

// Tutorial and first-time flags.
inline constexpr std::string_view Tutorial = "Tutorial";
inline constexpr std::string_view tutorialAccess = "tutorialAccess";
inline constexpr std::string_view MenuTutorial = "MenuTutorial";
inline constexpr std::string_view InappTutorial = "InappTutorial";
inline constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";
// Options.
// 1: the game keeps running while the device is offline.
inline constexpr std::string_view OfflineOk = "OfflineOk";

// Economy and unlocks.
inline constexpr std::string_view TotalScore = "TotalScore";
inline constexpr std::string_view WatchYes = "WatchYes";
inline constexpr std::string_view watchv = "watchv";
inline constexpr std::string_view watchtime = "watchtime";
inline constexpr std::string_view Firstdate = "Firstdate";
inline constexpr std::string_view plr1 = "plr1";
inline constexpr std::string_view plr2 = "plr2";
inline constexpr std::string_view car1 = "car1";
inline constexpr std::string_view car2 = "car2";
inline constexpr std::string_view SavedQuest = "SavedQuest";

// Snapshot written when the player dies.
inline constexpr std::string_view PreviousSave = "PreviousSave";
inline constexpr std::string_view TempName = "TempName";
inline constexpr std::string_view TempID = "TempID";
inline constexpr std::string_view TempPlayerLevel = "TempPlayerLevel";
inline constexpr std::string_view TempPlayerATK = "TempPlayerATK";
inline constexpr std::string_view TempPlayerDEF = "TempPlayerDEF";
inline constexpr std::string_view TempPlayerMATK = "TempPlayerMATK";
inline constexpr std::string_view TempPlayerMDEF = "TempPlayerMDEF";
inline constexpr std::string_view TempPlayerEXP = "TempPlayerEXP";
inline constexpr std::string_view TempPlayerMaxEXP = "TempPlayerMaxEXP";
inline constexpr std::string_view TempPlayerMaxHP = "TempPlayerMaxHP";
inline constexpr std::string_view TempPlayerMaxMP = "TempPlayerMaxMP";
inline constexpr std::string_view TempPlayerSTP = "TempPlayerSTP";
inline constexpr std::string_view TempCash = "TempCash";
inline constexpr std::string_view TempWeaEquip = "TempWeaEquip";
inline constexpr std::string_view TempArmoEquip = "TempArmoEquip";
inline constexpr std::string_view TempQuestSize = "TempQuestSize";
inline constexpr std::string_view TempQuestSlotSize = "TempQuestSlotSize";
// Indexed families of the snapshot: pass to indexed().
inline constexpr std::string_view TempItem = "TempItem";
inline constexpr std::string_view TempItemQty = "TempItemQty";
inline constexpr std::string_view TempEquipm = "TempEquipm";
inline constexpr std::string_view TempQuestp = "TempQuestp";
inline constexpr std::string_view TempQuestslot = "TempQuestslot";
inline constexpr std::string_view TempSkill = "TempSkill";
inline constexpr std::string_view TempSkillList = "TempSkillList";

// Options: camera look speed in percent of the default (absent reads as 100) and 1 to turn
// vertical look upside down.
inline constexpr std::string_view LookSensitivity = "LookSensitivity";
inline constexpr std::string_view LookInvert = "LookInvert";
// Music and effects volumes in percent (absent reads as the older single "Volume", else 100),
// and 1 for a full-screen window.
inline constexpr std::string_view Volume = "Volume";
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view EffectsVolume = "EffectsVolume";
inline constexpr std::string_view FullScreen = "FullScreen";

// Kept by the reward-timer package; the game never reads them, the reset removes them.
inline constexpr std::string_view LastRewardTime = "LastRewardTime";
inline constexpr std::string_view LastReward = "LastReward";
inline constexpr std::string_view DebugTime = "DebugTime";
inline constexpr std::string_view TimedRewardsTime = "TimedRewardsTime";

// A key of an indexed family: indexed(TempItem, 0) is "TempItem0" (plain decimal digits).
inline std::string indexed(std::string_view family, int index) {
    std::string key(family);
    key += std::to_string(index);
    return key;
}

} // namespace game::keys
