// Quest set-ups name their animal groups, start places and marker points; a name the scene does
// not give stops the level from loading and says which quest, which name and which ones exist.
#include "level_fixture.h"

#include <functional>
#include <gtest/gtest.h>

using quest_test::Level;

namespace {

// Returns a reference into the scene it is given, so an edit made through it changes the very
// document the level goes on to load.
nlohmann::json& questTable(nlohmann::json& scene) {
    for (auto& o : scene["objects"]) {
        if (o.value("name", "") == "GameManager") {
            for (auto& c : o["components"]) {
                if (c["type"] == "Quests") {
                    return c;
                }
            }
        }
    }
    // Throwing here ends the test at once; otherwise a case could pass or fail without its edit
    // ever having been made.
    throw std::runtime_error("the level has no quest table");
}

TEST(QuestSetupNames, AnUnknownNameIsRefusedWithTheQuestAndTheKnownNames) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* message;
    };
    // Each case spoils one name and leaves its neighbours alone: in quest 9 just the second shown
    // group becomes 'yetis'. The messages are fragments, and one ending in a comma also demands
    // that the list of known names goes on after it.
    const Case cases[] = {
        {"start place", [](nlohmann::json& q) { q["allQuests"][3]["setup"]["start"] = "glade"; },
         "field 'allQuests[3].setup': quest 3 ('Far Ridge') starts at no place 'glade'; the start "
         "places "
         "are: den, lakeside,"},
        {"animal group", [](nlohmann::json& q) { q["allQuests"][9]["setup"]["show"][1] = "yetis"; },
         "quest 9 ('Bear Country') shows no animal group 'yetis'; the animal groups are: wild "
         "dogs,"},
        {"group of the driver",
         [](nlohmann::json& q) { q["animalGroups"][0]["group"] = "zone15enemies"; },
         "animal group 'wild dogs' names 'zone15enemies', which is none of zone1enemies"},
        {"marker point", [](nlohmann::json& q) { q["laterQuests"]["marker"] = "summit"; },
         "field 'laterQuests': the later quests' set-up moves the marker to no point 'summit'"},
        {"set-up field", [](nlohmann::json& q) { q["allQuests"][0]["setup"]["zone"] = 3; },
         "field 'allQuests[0].setup.zone': unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture has to exist before the level, because the refusal is logged while the level
        // is being constructed.
        engine::LogCapture log;
        Level level({{"Tutorial", 1}}, [&c](nlohmann::json& scene) { c.edit(questTable(scene)); });
        EXPECT_FALSE(level.loaded);
        EXPECT_TRUE(log.contains(c.message)) << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains("object 'GameManager': component 'Quests'"));
    }
}

// Past the table's end the quests share one set-up.
TEST(QuestSetupNames, QuestsPastTheTableShareTheLaterSetup) {
    Level level({{"Tutorial", 1}});
    ASSERT_TRUE(level.loaded);
    const game::Quests& quests = level.quests();
    // The size is the first index past the table, so this pair of checks covers the boundary
    // itself and a quest far beyond it. Addresses are compared to prove it is one shared object.
    const auto last = static_cast<int>(quests.allQuests.size());
    EXPECT_EQ(&quests.setupFor(last), &quests.laterQuests);
    EXPECT_EQ(&quests.setupFor(last + 40), &quests.laterQuests);
    // A negative quest gets neither the first entry nor the later set-up, but an empty one: no
    // groups, and -1 for no start place.
    EXPECT_TRUE(quests.setupFor(-1).shownGroups.empty());
    EXPECT_EQ(quests.setupFor(-1).startPlace, -1);
    EXPECT_EQ(quests.laterQuests.shownGroups, (std::vector<int>{7, 10}));
    EXPECT_EQ(quests.setupFor(5).startPlace, 14);
}

} // namespace
