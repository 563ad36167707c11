#pragma once

#include "engine/core/decode.h"

#include <string>
#include <vector>

namespace game {

// How the level is set up for one quest, as the scene writes it beside the quest: animal groups,
// start place and marker point by name, the props shown or cleared and the openings played.
struct QuestSetup {
    std::vector<std::string> show;      // animal groups shown
    std::vector<std::string> hideAfter; // animal groups hidden once the shown ones are
    std::string start;                  // start place; empty: the player stays where it is
    bool turn = false;                  // the player also takes the start place's facing
    bool arrow = false;                 // the arrow to the target is shown
    bool panel = false;                 // the objective panel is shown
    std::string marker;                 // marker point the target marker moves to
    bool showMarker = false;
    bool huntersCamp = false;    // the hunters' camp is put up
    bool clearRockSlide = false; // the rock slide is taken away
    bool trigger = false;        // the first trigger point is shown
    bool family = false;         // the mate follows, the second den is shown
    bool bearValleyOpening = false;
    std::vector<float> cutsceneWaits; // one cutscene wait per entry, in seconds

    // Filled from the names by resolve(): the level driver's numbers for them.
    std::vector<int> shownGroups, hiddenGroups;
    int startPlace = -1;
    int markerPoint = -1;

    static void describe(engine::RecordBuilder<QuestSetup>& r);
};

// A name for one of the level driver's animal groups ("zone7enemies", "freeQuestenemies",
// "Level3Zone").
struct AnimalGroupName {
    std::string name;
    std::string group;
    static void describe(engine::RecordBuilder<AnimalGroupName>& r);
};

// The level driver's number of an animal group field: 1..14 for zone<N>enemies, then
// kFreeRoamGroup and kLevel3Group; -1 for any other name.
constexpr int kFreeRoamGroup = 15;
constexpr int kLevel3Group = 16;
int animalGroupNumber(const std::string& field);

// The names the quests' set-ups use, each list in the level driver's order.
struct QuestSetupNames {
    const std::vector<AnimalGroupName>& groups;
    const std::vector<std::string>& startPlaces;
    const std::vector<std::string>& markerPoints;
};

// Turns the set-up's names into numbers; fails with the unknown name and the known ones.
void resolve(QuestSetup& setup, const QuestSetupNames& names, const std::string& quest,
             engine::LoadContext& ctx);

} // namespace game
