/*
 * Feeds the loader content that is too large, too deep, too long or absent and expects a short
 * message instead of a crash. Most tests write a scene, load it through refusal() and search the
 * one log line it returns, while the scene "title" belongs to must survive. Values at the very
 * edge of a limit are loaded as well, so that a check that is too strict also fails. The last two
 * tests need no world: one checks whole folders, the other the shortening of values for messages.
 */
#include "engine/content/content_folder_fixture.h"
#include "engine/core/decode_json.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

// Holds a signed and an unsigned integer, a float, a vector and a list, so that number checks are
// tried on single values as well as on elements.
struct Hoard : Component {
    int count = 1;
    std::uint32_t small = 0;
    float weight = 1.0f;
    Vec3 offset{0.0f};
    std::vector<int> drops;
};
PROWL_COMPONENT(Hoard) {
    t.field("count", &Hoard::count)
        .field("small", &Hoard::small)
        .field("weight", &Hoard::weight)
        .field("offset", &Hoard::offset)
        .field("drops", &Hoard::drops);
}

// Lists within lists, the innermost empty: nested(2) gives [[]].
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// The comma after the type is already written, so fields must hold at least one JSON member.
std::string hoardScene(const std::string& fields) {
    return R"({"objects": [{"name": "Pile", "components": [{"type": "Hoard", )" + fields + "}]}]}";
}

class HostileContentTest : public ContentFolderFixture {
protected:
    // The base makes the folder, so it runs first, and Menu.json is written before open(). Menu is
    // then loaded because refusal() looks for its "title" object to show that a failed load
    // replaced nothing.
    void SetUp() override {
        ContentFolderFixture::SetUp();
        write("scenes/Menu.json", R"({"objects": [{"name": "title"}]})");
        open();
        ASSERT_TRUE(scenes->loadNow("Menu"));
    }
    // The one log line of a refused load.
    std::string refusal(const std::string& scene) {
        // The capture starts before the load so that its message is caught.
        LogCapture capture;
        EXPECT_FALSE(scenes->loadNow(scene)) << scene;
        const auto lines = capture.lines();
        // EXPECT is used because an ASSERT cannot leave a function that returns a value; the
        // return below copes with an empty list.
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_NE(world.find("title"), nullptr) << "the current scene stays";
        return lines.empty() ? std::string() : lines.front();
    }
};

// Each bad value stops the load with the file, object, component and field, and nothing is cast
// into a type that cannot hold it.
TEST_F(HostileContentTest, NumbersOutsideTheirTypeAreRefusedWithTheirPlace) {
    // The integer cases lie just past a limit or would change when cast: 18446744073709551615 is
    // 2^64 - 1 and would read as -1 in a signed type, and 4294967296 is 2^32 and would be cut to
    // 0. 1e300 and -1e39 fit a double but not a float, whose largest value is about 3.4e38.
    const struct {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("count": 2147483648)", "field 'count': expected a whole number from -2147483648 to "
                                   "2147483647, got 2147483648"},
        {R"("count": -2147483649)", "field 'count': expected a whole number from"},
        {R"("count": 1e10)", "field 'count': expected a whole number from"},
        {R"("count": 18446744073709551615)", "field 'count': expected a whole number from"},
        {R"("count": 2.5)", "field 'count': expected a whole number, got 2.5"},
        {R"("small": -1)", "field 'small': expected a whole number from 0 to 4294967295"},
        {R"("drops": [1, 4294967296])", "field 'drops[1]': expected a whole number from"},
        {R"("weight": 1e300)", "field 'weight': the number 1e+300 is too large"},
        {R"("offset": [0, -1e39, 0])", "field 'offset': the number -1e+39 is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        write("scenes/Bad.json", hoardScene(c.fields));
        const std::string line = refusal("Bad");
        EXPECT_NE(line.find("Bad.json: object 'Pile': component 'Hoard': "), std::string::npos)
            << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
    }
    // The limits themselves must load. 7.0 is taken as a whole number, unlike 2.5 above, because
    // it has no fractional part.
    write("scenes/Edge.json", hoardScene(R"("count": -2147483648, "small": 4294967295,
                                            "weight": 3.0e38, "drops": [2147483647, 7.0])"));
    ASSERT_TRUE(scenes->loadNow("Edge"));
    const Hoard* hoard = world.find("Pile")->getComponent<Hoard>();
    EXPECT_EQ(hoard->count, INT32_MIN);
    EXPECT_EQ(hoard->small, UINT32_MAX);
    EXPECT_EQ(hoard->drops, (std::vector<int>{INT32_MAX, 7}));
}

// What the parser refuses: numbers past double range and nesting the readers would recurse
// through; the check lists them with the rest instead of stopping.
TEST_F(HostileContentTest, UnparsableFilesAreContentErrors) {
    // 1e400 is past the range of a double, and 300 nested lists pass the limit of 256 by
    // themselves. The last text has 1000 brackets inside a string, and its empty message marks it
    // as a file that loads.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {hoardScene(R"("weight": 1e400)"), "not valid JSON: "},
        {hoardScene(R"("drops": )" + nested(300)), "nested deeper than 256 levels"},
        {R"({"objects": [], "comment": ")" + std::string(1000, '[') + R"("})", ""},
    };
    for (const auto& c : cases) {
        write("scenes/Bad.json", c.text);
        if (*c.message == '\0') {
            // Brackets inside strings do not count.
            LogCapture quiet;
            EXPECT_TRUE(scenes->loadNow("Bad"));
            // The case above replaced Menu, and refusal() needs its "title" object again for the
            // cases that follow.
            ASSERT_TRUE(scenes->loadNow("Menu"));
            continue;
        }
        const std::string line = refusal("Bad");
        EXPECT_NE(line.find("Bad.json: " + std::string(c.message)), std::string::npos) << line;
    }
    // Here the scene is valid JSON and the fault sits in the template it uses, so the message has
    // to name Deep.json and not Bad.json.
    write("templates/Deep.json", R"({"comment": )" + nested(200000) + "}");
    write("scenes/Bad.json", R"({"objects": [{"name": "a", "template": "Deep"}]})");
    const std::string line = refusal("Bad");
    EXPECT_NE(line.find("Deep.json: nested deeper than 256 levels"), std::string::npos) << line;
    // Once for the scene that uses it, once for the template itself.
    const auto problems = library->checkAll();
    ASSERT_EQ(problems.size(), 2u);
    for (const auto& problem : problems) {
        EXPECT_NE(problem.find("Deep.json: nested deeper than 256 levels"), std::string::npos)
            << problem;
    }
}

// Link0 to Link99 each hold a child made from the next one, and Link100 ends the chain. Starting
// at Link0 passes through 101 templates, over the limit of 64; starting at Link50 passes through
// 51 and loads. The files are the same in both cases, so it is the depth reached that counts, not
// the number of templates in the folder.
TEST_F(HostileContentTest, LongChainsOfTemplatesAreRefused) {
    for (int i = 0; i < 100; ++i) {
        write("templates/Link" + std::to_string(i) + ".json",
              R"({"children": [{"name": "next", "template": "Link)" + std::to_string(i + 1) +
                  R"("}]})");
    }
    write("templates/Link100.json", "{}");
    write("scenes/Chain.json", R"({"objects": [{"name": "a", "template": "Link0"}]})");
    EXPECT_NE(refusal("Chain").find("templates nested more than 64 deep"), std::string::npos);
    write("scenes/Chain.json", R"({"objects": [{"name": "a", "template": "Link50"}]})");
    ASSERT_TRUE(scenes->loadNow("Chain"));
}

// A name becomes part of a file name, so its length is checked for a scene asked for by name as
// well as for a template named in a file.
TEST_F(HostileContentTest, NamesTooLongForAFileAreRefused) {
    const std::string longName(300, 'x');
    EXPECT_NE(refusal(longName).find("longer than 250 characters"), std::string::npos);
    write("scenes/Bad.json", R"({"objects": [{"name": "a", "template": ")" + longName + "\"}]}");
    const std::string line = refusal("Bad");
    EXPECT_NE(line.find("Bad.json: object '"), std::string::npos) << line;
    EXPECT_NE(line.find("longer than 250 characters"), std::string::npos) << line;
    EXPECT_LT(line.size(), 400u) << "the name is cut short in the message";
    // A direct lookup of such a name gives null, the answer for no template, and does not throw.
    EXPECT_EQ(library->findTemplate(longName), nullptr);
}

// Builds its own libraries, as the fixture would create and open a folder. One root does not
// exist; the other has a scenes folder with nothing in it. Both must give exactly one problem,
// since an empty list would read as content without faults.
TEST(ContentFolderCheck, MissingOrEmptyFoldersAreProblems) {
    const auto empty = std::filesystem::temp_directory_path() / "prowl-empty-content-check";
    std::filesystem::create_directories(empty / "scenes");
    const struct {
        std::filesystem::path root;
        const char* message;
    } cases[] = {{"/nonexistent/prowl-content", "no such content folder"},
                 {empty, "the content folder holds no scenes or templates"}};
    for (const auto& c : cases) {
        ContentLibrary library(c.root);
        const auto problems = library.checkAll();
        ASSERT_EQ(problems.size(), 1u) << c.root;
        EXPECT_EQ(problems[0], c.root.string() + ": " + c.message);
    }
    std::filesystem::remove_all(empty);
}

// Long text is cut after 80 characters, here the opening quote and 79 letters, and then gets three
// dots in place of its closing quote. The list of 100000 numbers shrinks to [...], while a small
// nested list is written out in full without spaces.
TEST(ShortJson, MessagesNeverHoldAHugeValue) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) {
        list.push_back(i);
    }
    const struct {
        nlohmann::json value;
        std::string text;
    } cases[] = {{2.5, "2.5"},
                 {"short", "\"short\""},
                 {std::string(5000, 'a'), "\"" + std::string(79, 'a') + "..."},
                 {list, "[...]"},
                 {nlohmann::json::parse("[1, [2, 3]]"), "[1,[2,3]]"}};
    for (const auto& c : cases) {
        EXPECT_EQ(shortJson(c.value), c.text);
    }
}

} // namespace
