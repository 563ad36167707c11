/*
 * Registers a component whose fields carry bounds, enum names and a name check, then feeds it
 * scene files with good and bad values. The same field rules are met on two paths: checkAll()
 * returns faults as lines of text, while stageScene() builds the objects and either keeps, clamps
 * or refuses a bad value. The rules come from the registration, the faults from the small JSON
 * scenes that the fixture writes, and the last test reads the rules back as reference text. The
 * folder must be filled before either path runs.
 */
#include "engine/content/content_library.h"
#include "engine/core/component_reference.h"
#include "engine/core/log.h"
#include "engine/core/name_checks.h"
#include "engine/core/registry.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace herd {

// The order matters: files may give a mood as an index, and the tests take 3 as the first index
// past the end.
enum class Mood { Calm, Wary, Fleeing };

} // namespace herd

// Names are matched to values by position, so a value added to the enum needs its name at the same
// place here. The messages and the reference list the names in this order.
template <> struct engine::EnumNames<herd::Mood> {
    static constexpr std::string_view names[] = {"Calm", "Wary", "Fleeing"};
};

namespace herd {

using namespace engine;

struct Herd : Component {
    struct Calf {
        float weight = 5.0f;
        std::string follows;
        // Describes one entry of the list. A fault inside it is reported with its index and field,
        // as in calves[1].weight for the second calf.
        static void describe(RecordBuilder<Calf>& r) {
            r.field("weight", &Calf::weight)
                .atLeast(0)
                .field("follows", &Calf::follows)
                .names("herd leader");
        }
    };
    std::vector<Calf> calves;
    float speed = 2.0f;
    std::vector<int> thresholds{10, 20};
    Mood mood = Mood::Calm;
    std::string leader;
    int size = 4;
    // Reached from files through the "pace" property instead of a plain field. The setter hands
    // the load context to decode(), so a bad index is refused there just as it is for mood.
    Mood pace_ = Mood::Wary;
    Mood pace() const { return pace_; }
};
// Bounds on a list hold for its elements: [4, 0] is at fault for the 0. Of the bounded fields,
// thresholds alone has clampOnLoad(), so a load changes its bad values and leaves those of speed
// and size. Defaults, bounds and help also appear in the reference text that the last test
// compares.
PROWL_COMPONENT(Herd) {
    t.field("speed", &Herd::speed)
        .atLeast(0)
        .help("Metres per second.")
        .field("thresholds", &Herd::thresholds)
        .atLeast(1)
        .clampOnLoad()
        .field("mood", &Herd::mood)
        .field("leader", &Herd::leader)
        .names("herd leader")
        .field("size", &Herd::size)
        .range(1, 50)
        .field("calves", &Herd::calves)
        .property("pace", [](Herd& h, const nlohmann::json& j,
                             LoadContext& ctx) { decode(j, h.pace_, ctx); })
        .getter(&Herd::pace);
}

// Leaders are named after objects of the same hierarchy.
[[maybe_unused]] const bool leaderCheck =
    (NameChecks::instance().add("herd leader",
                                [](std::string_view name, GameObject& holder) -> std::string {
                                    // The search starts at the root of the holder's hierarchy, so
                                    // a herd on Ibex finds the child Old. An empty result means
                                    // the name is good; other text becomes the end of the fault
                                    // line.
                                    if (holder.transform().root().find(name)) {
                                        return {};
                                    }
                                    return "no member '" + std::string(name) + "'";
                                }),
     true);

class FieldChecksTest : public ::testing::Test {
protected:
    // The test's name is part of the folder, which keeps tests of this class apart. Whatever a
    // stopped run left there is removed first, since checkAll() would report it too.
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("prowl-field-checks-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
        library = std::make_unique<ContentLibrary>(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Takes the members of the Herd component as raw JSON without a leading comma; an empty string
    // leaves just the type. The stream closes at the end of the statement, so the file is complete
    // when this returns, and a second call with the same name replaces it.
    void scene(const std::string& name, const std::string& herdFields) {
        std::ofstream(root / "scenes" / (name + ".json"))
            << R"({"objects": [{"name": "Ibex", "children": [{"name": "Old"}],
                   "components": [{"type": "Herd")" +
                   (herdFields.empty() ? "" : ", " + herdFields) + "}]}]}";
    }
    // The staged scene is kept in a member so that the returned reference outlives the call.
    // Another call replaces it, and the earlier reference must not be used after that.
    const Herd& staged(const std::string& name) {
        stagedScene = library->stageScene(world, name);
        return *stagedScene.objects.front()->getComponent<Herd>();
    }

    std::filesystem::path root;
    World world;
    std::unique_ptr<ContentLibrary> library;
    StagedScene stagedScene;
};

// Bounds are inclusive: speed and weight sit on their minimum of 0, a threshold on 1 and size on
// its maximum of 50.
TEST_F(FieldChecksTest, ValuesWithinTheirFieldsPass) {
    scene("Good", R"("speed": 0, "thresholds": [1, 5], "mood": "Fleeing", "leader": "Old",
                     "size": 50, "calves": [{"weight": 0, "follows": "Old"}])");
    EXPECT_EQ(library->checkAll(), std::vector<std::string>{});
}

// Each fault is one line naming file, object, component and field, and the file still loads.
TEST_F(FieldChecksTest, ReportsEachFaultWithItsPlace) {
    const struct {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("speed": -0.5)", "field 'speed': -0.5 is out of range: at least 0"},
        {R"("size": 51)", "field 'size': 51 is out of range: [1, 50]"},
        {R"("thresholds": [4, 0])", "field 'thresholds': 0 is out of range: at least 1"},
        {R"("mood": 3)", "field 'mood': no value 3 (one of Calm, Wary, Fleeing)"},
        {R"("leader": "Young")", "field 'leader': no member 'Young'"},
        {R"("calves": [{"weight": 1}, {"weight": -1}])",
         "field 'calves[1].weight': -1 is out of range: at least 0"},
        {R"("calves": [{"follows": "Young"}])", "field 'calves[0].follows': no member 'Young'"},
        {R"("pace": -1)", "field 'pace': no value -1 (one of Calm, Wary, Fleeing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // An empty folder per case leaves Faulty.json as the one file to check, so a single
        // problem can be expected. The same library reads the rewritten file again.
        std::filesystem::remove_all(root / "scenes");
        std::filesystem::create_directories(root / "scenes");
        scene("Faulty", c.fields);
        LogCapture quiet;
        const auto problems = library->checkAll();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("Faulty.json: object 'Ibex': component 'Herd': "),
                  std::string::npos)
            << problems[0];
        EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
    }
}

// The game keeps loading what it loaded before; only a value that would hang it is pulled in.
TEST_F(FieldChecksTest, LoadingKeepsReportedValuesAndClampsDangerousOnes) {
    scene("Level", R"("speed": -3, "size": 99, "thresholds": [0, 30, -2])");
    LogCapture log;
    const Herd& herd = staged("Level");
    EXPECT_EQ(herd.speed, -3.0f);
    EXPECT_EQ(herd.size, 99);
    // Both 0 and -2 are raised to the bound of 1, and 30 stays.
    EXPECT_EQ(herd.thresholds, (std::vector<int>{1, 30, 1}));
    // Two elements were clamped but the field gives one line, which quotes the first of them.
    EXPECT_EQ(log.count("clamped"), 1u);
    EXPECT_TRUE(log.contains("Level.json: object 'Ibex': component 'Herd': field 'thresholds': 0 "
                             "is out of range: at least 1; clamped"));
}

// An enum index with no name would be a value the game never handles: the load stops there.
TEST_F(FieldChecksTest, LoadingRefusesEnumIndexesWithoutAName) {
    // 4294967296 is 2^32, which would turn into 0, a valid Calm, if it were cut to 32 bits before
    // the check.
    for (const char* fields :
         {R"("mood": 7)", R"("mood": -1)", R"("pace": 3)", R"("mood": 4294967296)"}) {
        SCOPED_TRACE(fields);
        scene("Level", fields);
        try {
            library->stageScene(world, "Level");
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("Level.json: object 'Ibex': component 'Herd': "
                                                 "field '"),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("(one of Calm, Wary, Fleeing)"), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(FieldChecksTest, FieldsDescribeTheirTypeDefaultAndBounds) {
    const std::string reference = componentReference();
    // The added newline lets the heading match even if Herd is the first entry of the text.
    EXPECT_NE(("\n" + reference).find("\nHerd\n"), std::string::npos);
    for (const char* line :
         {"  speed: number = 2, at least 0\n      Metres per second.\n",
          "  thresholds: list of int = [10, 20], at least 1\n",
          "  mood: enum (Calm|Wary|Fleeing) = \"Calm\"\n",
          "  leader: string = \"\", names a herd leader\n", "  size: int = 4, [1, 50]\n"}) {
        EXPECT_NE(reference.find(line), std::string::npos) << line;
    }
}

} // namespace herd
