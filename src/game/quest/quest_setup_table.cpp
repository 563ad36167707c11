/*
 * Declares the keys a quest set-up is read from and translates the names in it into the numbers
 * the level driver works with. An animal group takes two steps, from its given name to a driver
 * field and from that field to a number, while start places and marker points simply become their
 * position in their list. An unknown name is reported together with the names that would have been
 * accepted.
 */
#include "game/quest/quest_setup_table.h"

#include "engine/core/load_context.h"

#include <algorithm>

namespace game {

// shownGroups, hiddenGroups, startPlace and markerPoint are left out because they are not read
// from the scene; resolve() computes them. A new name field needs both an entry here and a step
// there.
void QuestSetup::describe(engine::RecordBuilder<QuestSetup>& r) {
    r.field("show", &QuestSetup::show)
        .field("hideAfter", &QuestSetup::hideAfter)
        .field("start", &QuestSetup::start)
        .field("turn", &QuestSetup::turn)
        .field("arrow", &QuestSetup::arrow)
        .field("panel", &QuestSetup::panel)
        .field("marker", &QuestSetup::marker)
        .field("showMarker", &QuestSetup::showMarker)
        .field("huntersCamp", &QuestSetup::huntersCamp)
        .field("clearRockSlide", &QuestSetup::clearRockSlide)
        .field("trigger", &QuestSetup::trigger)
        .field("family", &QuestSetup::family)
        .field("bearValleyOpening", &QuestSetup::bearValleyOpening)
        .field("cutsceneWaits", &QuestSetup::cutsceneWaits);
}

void AnimalGroupName::describe(engine::RecordBuilder<AnimalGroupName>& r) {
    r.field("name", &AnimalGroupName::name).field("group", &AnimalGroupName::group);
}

int animalGroupNumber(const std::string& field) {
    if (field == "freeQuestenemies") {
        return kFreeRoamGroup;
    }
    if (field == "Level3Zone") {
        return kLevel3Group;
    }
    // The whole name is compared, so "zone7enemies" gives 7, while "zone07enemies" and
    // "zone15enemies" both fall through to -1.
    for (int zone = 1; zone <= 14; ++zone) {
        if (field == "zone" + std::to_string(zone) + "enemies") {
            return zone;
        }
    }
    return -1;
}

namespace {

// Joins names for an error message: "den" and "river" become "den, river", and an empty list reads
// "none".
std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        out += (out.empty() ? "" : ", ") + n;
    }
    return out.empty() ? "none" : out;
}

// With duplicate names the first one wins, so a later entry of the same name can't be reached.
int indexIn(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

} // namespace

void resolve(QuestSetup& setup, const QuestSetupNames& names, const std::string& quest,
             engine::LoadContext& ctx) {
    std::vector<std::string> groupNames;
    for (const auto& g : names.groups) {
        groupNames.push_back(g.name);
    }
    // Both checks count on ctx.fail() not returning: after the first, i would still be -1 and is
    // used as an index.
    auto group = [&](const std::string& name) {
        const int i = indexIn(groupNames, name);
        if (i < 0) {
            ctx.fail(quest + " shows no animal group '" + name +
                     "'; the animal groups are: " + listed(groupNames));
        }
        const std::string& field = names.groups[static_cast<std::size_t>(i)].group;
        const int number = animalGroupNumber(field);
        if (number < 0) {
            ctx.fail("animal group '" + name + "' names '" + field +
                     "', which is none of zone1enemies .. zone14enemies, freeQuestenemies, "
                     "Level3Zone");
        }
        return number;
    };
    // The same set-up can be resolved more than once during a load, so the lists are emptied
    // first; otherwise each pass would append the groups again.
    setup.shownGroups.clear();
    setup.hiddenGroups.clear();
    for (const auto& name : setup.show) {
        setup.shownGroups.push_back(group(name));
    }
    for (const auto& name : setup.hideAfter) {
        setup.hiddenGroups.push_back(group(name));
    }
    // An empty name is valid and keeps -1, which settingPositions() takes as leaving the player in
    // place. With the places "den" and "river", "river" gives 1, so reordering that list changes
    // the numbers the driver's zonePositions must match.
    setup.startPlace = -1;
    if (!setup.start.empty()) {
        setup.startPlace = indexIn(names.startPlaces, setup.start);
        if (setup.startPlace < 0) {
            ctx.fail(quest + " starts at no place '" + setup.start +
                     "'; the start places are: " + listed(names.startPlaces));
        }
    }
    // The same scheme as the start place: -1 tells questProps() not to move the marker, and other
    // values index the driver's points.
    setup.markerPoint = -1;
    if (!setup.marker.empty()) {
        setup.markerPoint = indexIn(names.markerPoints, setup.marker);
        if (setup.markerPoint < 0) {
            ctx.fail(quest + " moves the marker to no point '" + setup.marker +
                     "'; the marker points are: " + listed(names.markerPoints));
        }
    }
}

} // namespace game
