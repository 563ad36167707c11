/*
 * Loads small scenes through the scene manager and checks what ends up in the world: objects
 * merged from templates, resolved references, layer names and the active scene. Loads are made
 * right away, at the end of a frame or in the background, so many tests step the world before they
 * look at the result. Failed loads must leave the current scene in place and say what was wrong.
 * The build order, which gives scenes their index, is tested through the manager and by reading
 * its file directly.
 */
#include "engine/content/build_order.h"
#include "engine/content/content_folder_fixture.h"
#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/content_cache.h"
#include "engine/core/content_checks.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace engine;

namespace {

// Has a field for each kind of value these tests decode: plain values, a vector, lists, handles to
// an object and to a component, a template reference and a list of records.
struct Stats : Component {
    float health = 100.0f;
    int level = 1;
    std::string label;
    bool boss = false;
    Vec3 offset{0.0f};
    std::vector<int> drops;
    Handle<GameObject> target;
    Handle<Stats> buddy;
    TemplateRef corpse;
    struct Reward {
        std::string item;
        int count = 0;
        static void describe(RecordBuilder<Reward>& r) {
            r.field("item", &Reward::item).field("count", &Reward::count);
        }
    };
    std::vector<Reward> rewards;
    // Not registered as a field, so a scene cannot set it. It counts the calls of awake() and
    // shows if a component was woken twice.
    int awakes = 0;
    void awake() override { ++awakes; }
};
PROWL_COMPONENT(Stats) {
    t.field("health", &Stats::health)
        .field("level", &Stats::level)
        .field("label", &Stats::label)
        .field("boss", &Stats::boss)
        .field("offset", &Stats::offset)
        .field("drops", &Stats::drops)
        .field("target", &Stats::target)
        .field("buddy", &Stats::buddy)
        .field("corpse", &Stats::corpse)
        .field("rewards", &Stats::rewards);
}

// Gives the tests a Level scene that uses templates, layers and references, and a plain Menu scene
// to replace it with. The files are written before open(), which creates the library and the scene
// manager on top of the folder.
class SceneLoadingTest : public ContentFolderFixture {
protected:
    void SetUp() override {
        ContentFolderFixture::SetUp();
        write("templates/Deer.json", R"({"tag": "Enemy", "components": [{"type": "Stats",
            "health": 30, "buddy": "."}], "children": [{"name": "head"}]})");
        write("templates/DeerBody.json", R"({"components": [{"type": "Stats", "health": 0}]})");
        write("scenes/Level.json", R"({
          "layers": ["Default", "Enemy"],
          "objects": [
            {"name": "canvas", "children": [{"name": "panel", "active": false}]},
            {"name": "Deer", "template": "Deer", "position": [1, 2, 3], "layer": "Enemy",
             "components": [{"type": "Stats", "level": 4, "target": "canvas/panel",
                             "corpse": "DeerBody", "rewards": [{"item": "Meat", "count": 2}]}]},
            {"name": "Boss", "components": [{"type": "Stats", "boss": true, "drops": [1, 2, 3],
                             "offset": [0, 1, 0], "buddy": "Deer", "label": "big"}]}
          ]})");
        write("scenes/Menu.json", R"({"objects": [{"name": "title"}]})");
        // Intro has no scene file and Level is not listed, so the order is seen to come from this
        // file and not from the scenes present.
        write("build_order.json", R"({"scenes": ["Menu", "Intro"]})");
        open();
    }
};

// Deer has a Stats component both in its template and in its scene entry. The two become one:
// health 30 comes from the template, level 4 from the entry, and awake() ran once. References are
// written as paths or names and must point to the built objects once the load is done.
TEST_F(SceneLoadingTest, BuildsObjectsFieldsAndReferences) {
    ASSERT_TRUE(scenes->loadNow("Level"));
    GameObject* deer = world.find("Deer");
    ASSERT_NE(deer, nullptr);
    auto* stats = deer->getComponent<Stats>();
    EXPECT_EQ(stats->health, 30.0f); // from the template
    EXPECT_EQ(stats->level, 4);      // from the scene entry
    EXPECT_EQ(stats->awakes, 1);
    EXPECT_EQ(deer->tag(), "Enemy");
    // Enemy is the second name in the scene's layer list, so its index is 1.
    EXPECT_EQ(deer->layer(), 1);
    EXPECT_EQ(deer->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(stats->target.get(), world.findByPath("canvas/panel"));
    EXPECT_EQ(stats->buddy.get(), stats); // "." in a template is its root
    EXPECT_EQ(stats->corpse.name(), "DeerBody");
    ASSERT_EQ(stats->rewards.size(), 1u);
    EXPECT_EQ(stats->rewards[0].item, "Meat");
    EXPECT_EQ(stats->rewards[0].count, 2);
    auto* boss = world.find("Boss")->getComponent<Stats>();
    EXPECT_TRUE(boss->boss);
    EXPECT_EQ(boss->drops, (std::vector<int>{1, 2, 3}));
    // The file names the object Deer, and the handle gets the Stats component on it.
    EXPECT_EQ(boss->buddy.get(), stats);
    EXPECT_EQ(scenes->activeScene(), "Level");
    // Level is the active scene but is missing from the build order, which gives -1.
    EXPECT_EQ(scenes->activeBuildIndex(), -1);
}

// Covers both sources of a copy: a template reference and an object living in the world. Either
// way the copy gets the source's name followed by (Clone).
TEST_F(SceneLoadingTest, CopiesOfTemplatesAreNamedClone) {
    ASSERT_TRUE(scenes->loadNow("Level"));
    auto* stats = world.find("Deer")->getComponent<Stats>();
    GameObject* body = world.instantiate(stats->corpse, {5, 0, 5}, Quat(1, 0, 0, 0));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name(), "DeerBody(Clone)");
    EXPECT_EQ(body->transform().position(), Vec3(5, 0, 5));
    // Copying the live object keeps what the scene set on it, such as level 4, and brings its
    // children along.
    GameObject* copy = world.instantiate(*world.find("Deer"), {0, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Deer(Clone)");
    EXPECT_EQ(copy->getComponent<Stats>()->level, 4);
    EXPECT_NE(copy->transform().find("head"), nullptr);
}

// loadScene() and loadSceneAdditive() take effect in the next step, so each check of the result
// comes after step(). The guard must be the same object afterwards and not a copy, hence the
// comparison of addresses.
TEST_F(SceneLoadingTest, ReplaceAndAdditiveKeepThePersistentObject) {
    ASSERT_TRUE(scenes->loadNow("Level"));
    auto& guard = world.createObject("guard");
    world.dontDestroyOnLoad(guard);
    scenes->loadScene("Menu");
    EXPECT_NE(world.find("Deer"), nullptr); // replaced at the end of the frame
    world.step(0.02f);
    EXPECT_EQ(world.find("Deer"), nullptr);
    EXPECT_NE(world.find("title"), nullptr);
    EXPECT_EQ(world.find("guard"), &guard);
    // Loading Level counted as the first replacement and Menu as the second.
    EXPECT_EQ(scenes->replacements(), 2u);
    scenes->loadSceneAdditive("Level");
    world.step(0.02f);
    EXPECT_NE(world.find("title"), nullptr);
    EXPECT_NE(world.find("Deer"), nullptr);
    // Adding a scene does not make it the active one.
    EXPECT_EQ(scenes->activeScene(), "Menu");
    // An added scene replaces nothing.
    EXPECT_EQ(scenes->replacements(), 2u);
}

// Layer names are the world's: the scene loaded last gives them, one that brings none keeps them,
// a scene that fails to load or is only staged elsewhere leaves them as they were.
TEST_F(SceneLoadingTest, LayerNamesBelongToTheWorldThatLoadedTheScene) {
    ASSERT_TRUE(scenes->loadNow("Level"));
    EXPECT_EQ(world.layers().index("Enemy"), 1);
    // The unknown component sits in the second object, after the layer list and an object on the
    // Clouds layer. The load thus fails when there are already new layer names that could have
    // leaked into the world.
    write("scenes/Sky.json", R"({"layers": ["Default", "Birds", "Clouds"],
                                 "objects": [{"name": "a", "layer": "Clouds"}, {"name": "b",
                                 "components": [{"type": "Nope"}]}]})");
    EXPECT_FALSE(scenes->loadNow("Sky"));
    EXPECT_EQ(world.layers().names(), (std::vector<std::string>{"Default", "Enemy"}));

    write("scenes/Sky.json", R"({"layers": ["Default", "Birds", "Clouds"],
                                 "objects": [{"name": "a", "layer": "Clouds"}]})");
    // Staging for another world resolves Clouds to 2 from the scene's own list before that world
    // has the names. They reach it with commit(), and the world of the fixture keeps its own
    // throughout.
    World other;
    StagedScene staged = library->stageScene(other, "Sky");
    ASSERT_EQ(staged.objects.size(), 1u);
    EXPECT_EQ(staged.objects[0]->layer(), 2);
    EXPECT_EQ(world.layers().index("Clouds"), -1);
    library->commit(other, staged);
    EXPECT_EQ(other.layers().index("Clouds"), 2);
    EXPECT_EQ(world.layers().index("Enemy"), 1);

    // Menu has no layer list, so the names from Level stay although its objects are gone.
    ASSERT_TRUE(scenes->loadNow("Menu"));
    EXPECT_EQ(world.layers().index("Enemy"), 1);
}

// Holds activation back to see the load wait at 0.9, then lets it go and expects the switch within
// one step.
TEST_F(SceneLoadingTest, BackgroundLoadReportsProgress) {
    ASSERT_TRUE(scenes->loadNow("Menu"));
    auto op = scenes->loadSceneAsync("Level");
    op->allowSceneActivation = false;
    // The file is read on a worker and the objects built over later frames: the progress only
    // grows, stops at 0.9 while activation waits, and the old scene stays meanwhile.
    float last = 0.0f;
    // The short sleep gives the worker time to read the file, and the limit of 2000 rounds ends
    // the loop if the load never gets there.
    for (int i = 0; i < 2000 && op->progress < 0.9f; ++i) {
        world.step(0.02f);
        EXPECT_GE(op->progress, last);
        last = op->progress;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Further frames must change nothing while activation is held back; without them a switch one
    // frame late would go unseen.
    for (int i = 0; i < 3; ++i) {
        world.step(0.02f);
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(world.find("title"), nullptr);
    op->allowSceneActivation = true;
    world.step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_NE(world.find("Deer"), nullptr);
    EXPECT_EQ(world.find("title"), nullptr);
}

// Loads one scene again and again, sometimes after rewriting its file, and watches the cache's hit
// count. A hit is expected when the file is as it was last loaded, and a miss after an edit,
// whichever way the scene is loaded.
TEST_F(SceneLoadingTest, AReloadTakesTheKeptFileAndAnEditedFileIsReadAgain) {
    ContentCache cache;
    world.services().provide<ContentCache>(&cache);
    // True when the scene was loaded, on either path. The background path also has to look at
    // failed, because isDone is set for a load that failed too.
    const auto loadCamp = [&](bool background) {
        if (!background) {
            return scenes->loadNow("Camp");
        }
        auto op = scenes->loadSceneAsync("Camp");
        for (int i = 0; i < 2000 && !op->isDone; ++i) {
            world.step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return op->isDone && !op->failed;
    };
    struct Case {
        // Null leaves the file on disk as the previous case had it.
        const char* file;
        const char* expected;
        bool background;
        bool kept; // the file as it was last loaded: taken from the cache
    };
    // The cases build on each other, so their order matters. The third takes in the background
    // what a direct load kept, and the fifth does the reverse. The last text is exactly as long as
    // the one before, flag in place of tent, so an edit has to be noticed even when the file size
    // stays the same.
    const Case cases[] = {
        {R"({"objects": [{"name": "fire"}]})", "fire", false, false},
        {nullptr, "fire", false, true},
        {nullptr, "fire", true, true},
        {R"({"objects": [{"name": "tent"}, {"name": "pole"}]})", "tent", true, false},
        {nullptr, "tent", false, true},
        {R"({"objects": [{"name": "flag"}, {"name": "pole"}]})", "flag", false, false},
    };
    for (const Case& c : cases) {
        if (c.file != nullptr) {
            write("scenes/Camp.json", c.file);
        }
        // Hits add up over the cases, so the count before the load is needed to tell whether this
        // one used the cache.
        const auto hits = cache.hits();
        ASSERT_TRUE(loadCamp(c.background)) << c.expected;
        EXPECT_NE(world.find(c.expected), nullptr) << c.expected << ": a stale file was built";
        EXPECT_EQ(cache.hits() > hits, c.kept) << c.expected;
    }
    // The service points to the local cache, while the world belongs to the fixture and outlives
    // it.
    world.services().remove<ContentCache>();
}

// One name has no file and the other tries to climb out of the scenes folder. A failed background
// load still ends: isDone and failed are both set, so code waiting for isDone does not wait for
// ever.
TEST_F(SceneLoadingTest, ABackgroundLoadOfABrokenSceneFailsAndTheSceneStays) {
    ASSERT_TRUE(scenes->loadNow("Menu"));
    for (const char* name : {"Nowhere", "../Menu"}) {
        auto op = scenes->loadSceneAsync(name);
        for (int i = 0; i < 2000 && !op->isDone; ++i) {
            world.step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(op->isDone) << name;
        EXPECT_TRUE(op->failed) << name;
        EXPECT_NE(world.find("title"), nullptr) << name;
    }
}

// Covers faults from the parser down to a field within a list of records, and expects the message
// to give the place as well as the reason. A nested object is named by its path, as in a/b, and an
// entry of a list by its index, as in rewards[0].item.
TEST_F(SceneLoadingTest, MalformedFilesAreRefusedWithWhereAndWhy) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [)", "not valid JSON"},
        {R"([1, 2])", "\"objects\" list"},
        {R"({"objects": [{"tag": "x"}]})", "needs a \"name\""},
        {R"({"objects": [{"name": "a", "colour": 1}]})",
         "object 'a': field 'colour': unknown object setting"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
         "object 'a': component 'Nope': unknown component type"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Stats", "hp": 1}]}]})",
         "component 'Stats': field 'hp': unknown field"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Stats", "health": "lots"}]}]})",
         "field 'health': expected a number"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Stats", "level": 1.5}]}]})",
         "field 'level': expected a whole number"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Stats", "target": "nowhere"}]}]})",
         "field 'target': no object 'nowhere'"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Stats", "corpse": "Ghost"}]}]})",
         "field 'corpse': no template 'Ghost'"},
        {R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Stats", "offset": [1, 2]}]}]}]})",
         "object 'a/b': component 'Stats': field 'offset': expected a list of 3 numbers"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Stats", "rewards": [{"item": 3}]}]}]})",
         "field 'rewards[0].item': expected a string"},
        {R"({"objects": [{"name": "a", "layer": "Sky"}]})", "unknown layer 'Sky'"},
        {R"({"objects": [{"name": "a", "template": "Missing"}]})", "no template 'Missing'"},
        {R"({"weather": 1, "objects": []})", "field 'weather': unknown scene setting"},
    };
    // expectRefused() looks for the "title" object after each load, so Menu has to be the current
    // scene.
    ASSERT_TRUE(scenes->loadNow("Menu"));
    for (const Case& c : cases) {
        expectRefused(c.text, c.message);
    }
    // Each case overwrote the same Broken.json, so the last one is the single problem left; the
    // fixture's own scenes and templates add none.
    EXPECT_EQ(library->checkAll().size(), 1u);
}

// A loading screen's bar follows a load made right away: rising, and short of full until the
// scene is drawn; a load that fails moves it not at all.
TEST_F(SceneLoadingTest, ImmediateLoadReportsRisingProgress) {
    // Collects the values in the order they are reported, so that a step backwards shows up as an
    // unsorted list.
    std::vector<float> seen;
    const auto record = [&seen](float p) { seen.push_back(p); };
    ASSERT_TRUE(scenes->loadNow("Level", record));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0.0f);
    EXPECT_LT(seen.back(), 1.0f);
    // Cleared so that a value reported by the failed load would be seen.
    seen.clear();
    LogCapture quiet;
    EXPECT_FALSE(scenes->loadNow("Nowhere", record));
    EXPECT_TRUE(seen.empty());
    EXPECT_NE(world.find("Deer"), nullptr) << "the failed load left the scene as it was";
}

// A scene can be asked for by name or by build index. In both cases the message is there right
// after the call, without a step of the world.
TEST_F(SceneLoadingTest, UnknownSceneIsLoggedNotFatal) {
    LogCapture capture;
    EXPECT_FALSE(scenes->loadNow("Nowhere"));
    EXPECT_TRUE(capture.contains("no scene 'Nowhere'"));
    scenes->loadScene(99);
    EXPECT_TRUE(capture.contains("No scene at build index 99"));
}

// The index is the position in the list: Menu is 0 and Intro 1, which has an index even without a
// scene file. A scene that is not listed gives -1. Loading by index 0 must end with Menu active
// and the same index reported back.
TEST_F(SceneLoadingTest, BuildOrderComesFromTheContentFolder) {
    EXPECT_EQ(scenes->buildOrder(), (std::vector<std::string>{"Menu", "Intro"}));
    EXPECT_EQ(scenes->buildIndexOf("Menu"), 0);
    EXPECT_EQ(scenes->buildIndexOf("Intro"), 1);
    EXPECT_EQ(scenes->buildIndexOf("Level"), -1);
    scenes->loadScene(0);
    world.step(0.02f);
    EXPECT_EQ(scenes->activeScene(), "Menu");
    EXPECT_EQ(scenes->activeBuildIndex(), 0);
}

// Reads the file directly, without a library or a world, in a folder named after the process. Each
// text is also run through the registered content checks, which must agree with the reader.
TEST(BuildOrder, UnusableFilesGiveNoOrderAndSayWhy) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("prowl-build-order-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // A missing file is allowed: the order is empty and so is the error, unlike for a file that
    // cannot be used.
    EXPECT_TRUE(readBuildOrder(root).scenes.empty()) << "no file, no order";
    EXPECT_TRUE(readBuildOrder(root).error.empty());
    struct Case {
        const char* text;
        const char* error; // empty when the file is fine
    };
    // One bad entry drops the whole order. The text with A listed twice gives no scenes at all,
    // not A and B with the second A left out.
    const Case cases[] = {
        {R"({"scenes": ["A", "B"]})", ""},
        {R"({"scenes": [)", "not valid JSON"},
        {R"(["A", "B"])", "'scenes' must be a list of scene names"},
        {R"({"scenes": ["A", 3]})", "'scenes' must be a list of scene names"},
        {R"({"scenes": ["A", ""]})", "'scenes' must be a list of scene names"},
        {R"({"scenes": ["A", "B", "A"]})", "scene 'A' is listed twice"},
    };
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before it is read below. Opening it again empties the file of the previous case.
        std::ofstream(root / kBuildOrderFile) << c.text;
        const BuildOrder order = readBuildOrder(root);
        const std::vector<std::string> problems = ContentChecks::instance().run(root);
        if (*c.error == '\0') {
            EXPECT_EQ(order.scenes, (std::vector<std::string>{"A", "B"})) << c.text;
            EXPECT_TRUE(order.error.empty()) << c.text;
            EXPECT_TRUE(problems.empty()) << c.text;
        } else {
            EXPECT_TRUE(order.scenes.empty()) << c.text;
            EXPECT_NE(order.error.find(kBuildOrderFile), std::string::npos) << order.error;
            EXPECT_NE(order.error.find(c.error), std::string::npos) << order.error;
            // The check passes the reader's error on word for word and as the only problem.
            EXPECT_EQ(problems, std::vector<std::string>{order.error}) << c.text;
        }
    }
    std::filesystem::remove_all(root);
}

} // namespace
