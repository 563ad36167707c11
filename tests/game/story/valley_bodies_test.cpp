// Bodies in the shipped scenes: the follow camera, driven through the forest, round the truck and
// into a fight, never ends inside a solid; the cat cannot walk through a trunk or a boulder; the
// animals the crowd steers never enter the cat.
#include "engine/audio/audio_system.h"
#include "engine/content/scene_manager.h"
#include "engine/input/input.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/prop_scatter.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/widgets.h"
#include "game/hud/gui_functions.h"
#include "game/hud/options_panel.h"
#include "game/player/cfpp_rotate.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Loads a shipped scene into a full runtime with its own settings in memory, so no test sees
// another's settings. The store is declared before the runtime, which is given a pointer to it,
// and is therefore destroyed after it.
struct Level {
    MemorySettingsStore store;
    std::unique_ptr<Runtime> runtime;
    // Kept as a flag because a constructor cannot use ASSERT_TRUE; each test asserts it before
    // touching the world.
    bool loaded = false;

    explicit Level(const char* scene) {
        store.setInt("Tutorial", 1);
        store.setInt("Quest", 4);
        RuntimeOptions options;
        options.settings = &store;
        runtime = std::make_unique<Runtime>(options);
        // A fixed seed, set before the scene loads, so that draws on the world's random numbers
        // repeat from run to run.
        runtime->world().random().reseed(7);
        loaded = runtime->scenes().loadNow(scene);
    }
    World& world() { return runtime->world(); }
    PhysicsWorld& physics() { return *world().services().get<PhysicsWorld>(); }
    // What solid the camera's eye sits in, or nothing.
    std::vector<BodyId> inside() {
        return physics().overlapSphere(eye().transform().position(), 0.1f);
    }
    // Dereferenced unchecked: a test must first assert that the tag finds something.
    GameObject& eye() { return *world().findGameObjectWithTag("MainCamera"); }
};

TEST(FollowCameraInTheValley, NeverInsideATreeARockTheTruckTheGroundOrTheCat) {
    Level level("MainScene");
    ASSERT_TRUE(level.loaded);
    GameObject* cat = level.world().find("SnowLeopard");
    GameObject* truck = level.world().findIncludingHidden("Truck");
    auto* terrain = level.world().findObjectOfType<Terrain>();
    ASSERT_TRUE(cat && truck && terrain && level.world().findGameObjectWithTag("MainCamera"));
    truck->setActive(true);
    auto* rig = cat->getComponentInChildren<game::CFPPRotate>(true);
    ASSERT_NE(rig, nullptr);
    const Vec3 truckAt = truck->transform().position();
    // Along a line through the forest, then once round the truck, the view swinging about.
    std::vector<Vec3> path;
    // The forest leg: 0.27 units a step, from (-60, 20) to about (115, -50) in x and z. The height
    // stays 0 because each step takes its own from the terrain.
    for (int i = 0; i < 700; ++i) {
        path.push_back({-60.0f + 0.25f * static_cast<float>(i), 0.0f, 20.0f - 0.1f * i});
    }
    // A circle of 4.2 units round the truck in 300 steps, about 0.09 units each. Getting there
    // from the end of the forest is a single jump, so the camera must be clear of solids one frame
    // after that too.
    for (int i = 0; i < 300; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 300.0f;
        path.push_back(truckAt + Vec3(4.2f * std::sin(a), 0.0f, 4.2f * std::cos(a)));
    }
    int checked = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        Vec3 at = path[i];
        // The feet are 0.05 above the ground. The probe below has its centre 0.6 higher and a
        // radius of 0.45, so its lowest point is 0.2 above the terrain and level ground is not
        // taken for an obstacle.
        at.y = terrain->heightAt(at.x, at.z) + 0.05f;
        // The cat cannot stand inside a trunk or the truck: skip those steps.
        if (!level.physics().overlapSphere(at + Vec3(0, 0.6f, 0), 0.45f, 1u << 1).empty()) {
            continue;
        }
        // Taken from neighbouring path points, not from where the cat last stood, so the direction
        // holds after skipped steps.
        const Vec3 way = path[i] - path[i - 1];
        cat->transform().setPosition(at);
        cat->transform().setRotation(lookRotation(glm::normalize(Vec3(way.x, 0.0f, way.z))));
        const float heading = glm::degrees(std::atan2(way.x, way.z));
        // The view swings up to 120 degrees to each side of the walking direction, one full swing
        // in about 314 steps, so the camera is also tried beside and ahead of the cat.
        rig->setHeading(heading + 120.0f * std::sin(0.02f * static_cast<float>(i)));
        level.runtime->frame(kFrame);
        const auto bodies = level.inside();
        ASSERT_TRUE(bodies.empty())
            << "step " << i << " camera at " << level.eye().transform().position().x << ", "
            << level.eye().transform().position().z;
        ++checked;
    }
    // 999 steps are tried and only 699 of them lie in the forest, so passing 700 also proves that
    // some steps round the truck were checked.
    EXPECT_GT(checked, 700);
}

TEST(BodiesInTheValley, TheCatRunsIntoATrunkOrABoulderAndStopsAtIt) {
    struct Case {
        const char* scatter;
        float radius; // the scatter's collider radius at scale 1
    };
    for (const Case c : {Case{"Forest", 0.3f}, Case{"Rocks", 0.45f}}) {
        SCOPED_TRACE(c.scatter);
        Level level("MainScene");
        ASSERT_TRUE(level.loaded);
        GameObject* cat = level.world().find("SnowLeopard");
        auto* terrain = level.world().findObjectOfType<Terrain>();
        ASSERT_TRUE(cat && terrain);
        auto* rig = cat->getComponentInChildren<game::CFPPRotate>(true);
        const float catRadius = cat->getComponent<CharacterMover>()->radius();
        // Past the level's start (it places the cat) and its opening statement.
        for (int i = 0; i < 30; ++i) {
            level.runtime->frame(kFrame);
        }
        level.world().find("GameManager")->getComponent<game::GUIFunctions>()->hideInfoBox();
        auto* scatter = level.world().find(c.scatter)->getComponent<PropScatter>();
        ASSERT_TRUE(scatter && !scatter->instances().empty());
        // A fixed pick, a third of the way through the list. The start lies 3 units short of it
        // along z, so with heading 0 holding W runs the cat straight at it.
        const ScatterInstance& prop = scatter->instances()[scatter->instances().size() / 3];
        Vec3 start = prop.position + Vec3(0.0f, 0.0f, -3.0f);
        start.y = terrain->heightAt(start.x, start.z) + 0.1f;
        cat->transform().setPosition(start);
        rig->setHeading(0.0f); // looking north, at the prop
        level.runtime->frame(kFrame);
        // The smallest distance, not the last: a cat that went through the prop could end far
        // beyond it, but its pass through the middle would stay recorded here.
        float closest = 1e9f;
        level.runtime->setInputFeed([](Input& input) { input.pressKey("W"); });
        for (int i = 0; i < 90; ++i) {
            level.runtime->frame(kFrame);
            Vec3 d = cat->transform().position() - prop.position;
            d.y = 0.0f;
            closest = std::min(closest, glm::length(d));
        }
        // Stopped by the body (a boulder's sphere meets the cat's capsule below its middle).
        EXPECT_GT(closest, 0.7f * (catRadius + c.radius * prop.scale));
        // Starting 3 units off, the cat must have come more than 1 unit closer; without this, a
        // cat that never moved would pass.
        EXPECT_LT(closest, 2.0f) << "the cat got to it";
    }
}

TEST(FollowCameraInTheArena, AFightKeepsBothOnScreenAndTheWolfOutOfTheCat) {
    Level level("CombatArena");
    ASSERT_TRUE(level.loaded);
    GameObject* cat = level.world().find("SnowLeopard");
    ASSERT_TRUE(cat && level.world().findGameObjectWithTag("MainCamera"));
    const float catRadius = cat->getComponent<CharacterMover>()->radius();
    float deepest = 0.0f;
    bool framed = false;
    for (int i = 0; i < 240; ++i) {
        level.runtime->frame(kFrame);
        ASSERT_TRUE(level.inside().empty()) << "frame " << i;
        for (NavMeshAgent* agent : level.world().findObjectsOfType<NavMeshAgent>()) {
            Vec3 d = agent->transform().position() - cat->transform().position();
            d.y = 0.0f;
            // Overlap of the two circles seen from above: radii adding up to 1.0 with centres 0.95
            // apart give 0.05, which is under the limit of 0.1. A gap gives a negative value and
            // leaves deepest as it was.
            deepest = std::max(deepest, catRadius + agent->radius() - glm::length(d));
            if (agent->gameObject().tag() == "Enemy" && glm::length(d) < 4.0f) {
                // Both in front of the camera and inside its side edges.
                const Transform& eye = level.eye().transform();
                bool both = true;
                for (const Vec3& p : {cat->transform().position(), agent->transform().position()}) {
                    const Vec3 to = glm::normalize(p - eye.position());
                    // Within 35 degrees of the view's centre line. One frame with both inside is
                    // enough, but if no enemy comes within 4 units, framed stays false and the
                    // test fails.
                    both = both && glm::dot(to, eye.forward()) > std::cos(glm::radians(35.0f));
                }
                framed = framed || both;
            }
        }
    }
    EXPECT_LT(deepest, 0.1f) << "an animal stood inside the cat";
    EXPECT_TRUE(framed) << "a close wolf and the cat were never on screen together";
}

} // namespace

namespace {

TEST(OptionsInTheLevel, TheOptionsButtonOpensThePanelAndItsControlsStoreAndApply) {
    Level level("MainScene");
    ASSERT_TRUE(level.loaded);
    // Past the opening statement, with the HUD up.
    for (int i = 0; i < 30; ++i) {
        level.runtime->frame(kFrame);
    }
    level.world().find("GameManager")->getComponent<game::GUIFunctions>()->hideInfoBox();
    level.runtime->frame(kFrame);
    GameObject* button = level.world().findIncludingHidden("OptionsButton");
    GameObject* root = level.world().findIncludingHidden("Options");
    ASSERT_TRUE(button && root);
    auto* options = root->getComponent<game::OptionsPanel>();
    ASSERT_NE(options, nullptr);
    GameObject* panel = options->panel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    button->getComponent<Button>()->click();
    EXPECT_TRUE(panel->activeSelf());
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* key;
        int stored;
    };
    const Case cases[] = {
        {"look speed", [&] { options->lookSpeed->setValue(150.0f); }, "LookSensitivity", 150},
        {"music", [&] { options->musicVolume->setValue(40.0f); }, "MusicVolume", 40},
        {"effects", [&] { options->effectsVolume->setValue(70.0f); }, "EffectsVolume", 70},
        {"invert on", [&] { options->ToggleInvert(); }, "LookInvert", 1},
        {"invert off", [&] { options->ToggleInvert(); }, "LookInvert", 0},
    };
    // The order counts: the rows act on one panel, the two toggles must run as on and then off,
    // and the checks after the loop read what the rows left behind.
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(level.store.getInt(c.key), c.stored) << c.what;
    }
    EXPECT_EQ(options->invertCaption->text, "Invert look: Off");
    if (auto* audio = level.world().services().get<AudioSystem>()) {
        // The mixer holds the stored percentage as a fraction, so 40 becomes 0.4. With no audio
        // service these two checks are skipped.
        EXPECT_NEAR(audio->mixer().musicVolume(), 0.4f, 1e-4f);
        EXPECT_NEAR(audio->mixer().effectsVolume(), 0.7f, 1e-4f);
    }
    options->Close();
    EXPECT_FALSE(panel->activeSelf());
}

} // namespace
