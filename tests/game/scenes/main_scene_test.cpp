// The level as authored: the playable leopards are one description that differs only where the
// scene says, and the shared parts land where the game looks for them.
#include "loaded_scene_facts.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Facts = std::vector<std::string>;

// The facts of one root object and everything below it, with its name taken out.
Facts subtree(const Facts& all, const std::string& root) {
    // Object lines start with a path and component or field lines with a space, so the decision
    // made at an object line holds until the next one. The root must be followed by a space or a
    // slash, which keeps "MainCamera" from also taking in "MainCamera2".
    Facts out;
    bool inside = false;
    for (const auto& line : all) {
        if (line.front() != ' ') {
            inside = line.rfind(root + " ", 0) == 0 || line.rfind(root + "/", 0) == 0;
        }
        if (inside) {
            std::string plain = line;
            // The name is replaced in values and resolved paths too, so the leopards can be
            // compared line by line. The search resumes at the replacement, which ends because
            // "<leopard>" does not contain any of the roots passed in.
            for (auto at = plain.find(root); at != std::string::npos; at = plain.find(root, at)) {
                plain.replace(at, root.size(), "<leopard>");
            }
            out.push_back(plain);
        }
    }
    return out;
}

// Compares by position and returns only the lines of b. Lines beyond the shorter list are ignored,
// so the caller has to check that the sizes match, and one inserted line would make the lines
// after it differ as well.
Facts differences(const Facts& a, const Facts& b) {
    Facts out;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            out.push_back(b[i]);
        }
    }
    return out;
}

// Matches a whole line, so the indent, the JSON quoting and any "@" suffix must be given exactly.
bool has(const Facts& facts, const std::string& line) {
    return std::find(facts.begin(), facts.end(), line) != facts.end();
}

// The scene is loaded once for the whole suite and shared read-only by its tests.
class MainScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        facts_ = new Facts(scene_test::loadedSceneFacts(PROWL_CONTENT_DIR, "MainScene"));
    }
    static void TearDownTestSuite() {
        delete facts_;
        // Cleared so that a repeated run of the suite in the same process does not start with a
        // dangling pointer.
        facts_ = nullptr;
    }
    static const Facts& facts() { return *facts_; }
    static inline Facts* facts_ = nullptr;
};

// SnowLeopard is the reference. Each other leopard must have the same number of lines, its own
// root line, and exactly the listed field lines that differ.
TEST_F(MainScene, TheLeopardsDifferOnlyInNamePlaceAndShownFlag) {
    const Facts snow = subtree(facts(), "SnowLeopard");
    ASSERT_GT(snow.size(), 100u);
    // The trailing space ends the last coordinate, so a longer number cannot match. No " hidden"
    // stands before "at", so this leopard is the one shown at the start.
    EXPECT_EQ(snow.front().find("<leopard> tag=Player layer=0 at 2.4000001 4 -76.3000031 "), 0u)
        << snow.front();
    const struct {
        const char* name;
        const char* root;
        // The other leopard's version of each differing line, in the order the lines appear in its
        // subtree.
        Facts differ;
    } others[] = {
        {"GoldLeopard",
         "<leopard> tag=Player layer=0 hidden at 5.4000001 4 -76.3000031 ",
         {"    characterId = 1"}},
        {"ShadowLeopard",
         "<leopard> tag=Player layer=0 hidden at -0.600000024 4 -76.3000031 ",
         // Its roar calls a wolf to fight beside it.
         {"    characterId = 2", "    skillTemplates = [\"SummonWolf\"]"}},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        Facts facts = subtree(MainScene::facts(), other.name);
        ASSERT_EQ(facts.size(), snow.size());
        EXPECT_EQ(facts.front().find(other.root), 0u) << facts.front();
        // Turned and scaled alike.
        EXPECT_EQ(facts.front().substr(facts.front().find(" turned")),
                  snow.front().substr(snow.front().find(" turned")));
        // The root line has been checked above and differs by position and hidden flag, so it is
        // made equal here to keep it out of the differences.
        facts.front() = snow.front();
        EXPECT_EQ(differences(snow, facts), other.differ);
    }
    // What they share, as the game reads it.
    EXPECT_TRUE(has(snow, "    characterName = \"<leopard>\" @<leopard>"));
    // The quoted text is what the file says and the part after "@" is the object it resolved to.
    // Here a short name in the file led to the leopard's own child, while TargetPoint below is a
    // root object outside the leopard.
    EXPECT_TRUE(has(snow, "    mainModel = \"Model\" @<leopard>/Model"));
    EXPECT_TRUE(has(snow, "    attackPoint = \"AttackPoint\" @<leopard>/AttackPoint"));
    EXPECT_TRUE(has(snow, "    destination = \"TargetPoint\" @TargetPoint"));
    EXPECT_TRUE(has(snow, "    fieldOfView = 55"));
    Facts components;
    for (std::size_t i = 1; i < snow.size() && snow[i].front() == ' '; ++i) {
        if (snow[i].rfind("    ", 0) != 0) {
            components.push_back(snow[i].substr(2));
        }
    }
    // The order counts, since only objects with a RectTransform have their components sorted. A
    // disabled component would read "StatusC off" and fail here too.
    EXPECT_EQ(components,
              (Facts{"CharacterMover", "StatusC", "CharacterMotorC", "PlayerInputControllerC",
                     "PlayerAnimationC", "StickSteering", "BodyClearance", "AudioSource",
                     "GroundSnap", "FuriousAttack", "InventoryC", "QuestStatC", "SkillWindowC",
                     "ShowEnemyHealthC", "NewHealthBarC", "AttackTriggerC"}));
}

TEST_F(MainScene, FollowCamerasEachFollowTheirLeopard) {
    // Checks the settings all three cameras share; the targets of the second and third are checked
    // after the loop.
    for (const char* camera : {"MainCamera", "MainCamera2", "MainCamera3"}) {
        SCOPED_TRACE(camera);
        const Facts facts = subtree(MainScene::facts(), camera);
        ASSERT_FALSE(facts.empty());
        EXPECT_TRUE(has(facts, "    distance = 5.5"));
        EXPECT_TRUE(has(facts, "    height = 1.3"));
    }
    // Only the camera's own name is replaced in these facts, so the leopard's name in the target
    // stays readable.
    EXPECT_TRUE(has(subtree(facts(), "MainCamera2"),
                    "    target = \"GoldLeopard/Model/CameraRig\" @GoldLeopard/Model/CameraRig"));
    EXPECT_TRUE(
        has(subtree(facts(), "MainCamera3"),
            "    target = \"ShadowLeopard/Model/CameraRig\" @ShadowLeopard/Model/CameraRig"));
}

TEST_F(MainScene, ButtonsOfTheStandardLookHaveTheirCaptionAndAction) {
    const struct {
        const char* button;
        const char* caption;
        const char* action;
    } buttons[] = {
        {"panels/SkipWindow/YesButton", "SKIP", "SkipLevel"},
        {"TutorialCanvas/tutorialPanel/NextButton", "NEXT", "tutorialOk"},
        {"canvas/infoBox/infoBoxOk", "OK", "hideInfoBox"},
        {"canvas/FuriousButton", "FURY", "startFuriousAttack"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // The subtree includes the button's children, so the caption may sit on a child object and
        // still be found.
        const Facts facts = subtree(MainScene::facts(), b.button);
        ASSERT_FALSE(facts.empty());
        EXPECT_TRUE(has(facts, std::string("    text = \"") + b.caption + "\""));
        // The action only has to appear somewhere on a line that mentions onClick, so this does
        // not depend on how the rest of that value is written.
        const bool acts = std::any_of(facts.begin(), facts.end(), [&b](const std::string& l) {
            return l.find("onClick") != std::string::npos && l.find(b.action) != std::string::npos;
        });
        EXPECT_TRUE(acts);
        EXPECT_TRUE(has(facts, "    pressedColour = [0.8,0.8,0.8,1]"));
    }
}

} // namespace
