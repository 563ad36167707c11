/*
 * Checks the order of the phases inside one world step. Systems and a script component write each
 * hook they receive into one shared journal, which is compared with the expected sequence. The
 * fixture adds the systems out of order, spends one step on waking the script and then clears the
 * journal, so each test sees only its own frame.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Notes every hook of the frame it is called in, as "hook name".
struct Recorder final : System {
    Recorder(Journal& journal, std::string name, SystemPlace place)
        : journal(journal), name(std::move(name)), where(place) {}
    SystemPlace place() const override { return where; }
    bool gatherInput(World&, float) override {
        note("input");
        // The note is made before the answer, so the system that closes the window still appears
        // in the journal. False stands for a closed window.
        return !closesWindow;
    }
    void updateControls(World&, float) override { note("controls"); }
    void fixedStep(World&, float) override { note("fixed"); }
    void afterUpdate(World&, float) override { note("after"); }
    void lateFrame(World&, float) override { note("lateFrame"); }
    void endFrame(World&) override { note("end"); }
    void drawFrame(World&) override { note("draw"); }
    void note(const char* hook) { journal.push_back(std::string(hook) + " " + name); }

    Journal& journal;
    std::string name;
    SystemPlace where;
    bool closesWindow = false;
};

// Notes the components' hooks into the same journal.
struct Script final : Component {
    // Static because the component is made without arguments. The fixture points it at its own
    // journal for each test, and has to do so before the first step, since the hooks use it
    // unchecked.
    static inline Journal* journal = nullptr;
    void fixedUpdate() override { journal->push_back("fixed script"); }
    void update() override { journal->push_back("update script"); }
    void lateUpdate() override { journal->push_back("late script"); }
};

struct FramePhases : testing::Test {
    // Stands before the recorders because members are built in the order of declaration and each
    // recorder binds a reference to it.
    Journal journal;
    World world;
    Recorder input{journal, "input", SystemPlace::Input};
    Recorder physics{journal, "physics", SystemPlace::Physics};
    Recorder ui{journal, "ui", SystemPlace::Ui};
    Recorder controls{journal, "controls", SystemPlace::Controls};

    FramePhases() {
        Script::journal = &journal;
        // Backwards, and the last one first.
        for (Recorder* r : {&controls, &ui, &physics, &input}) {
            world.addSystem(r);
        }
        world.createObject("script").addComponent<Script>();
        world.step(0.0f); // wakes the script up
        journal.clear();
    }
};

TEST_F(FramePhases, RunInTheirOrderWithSystemsByPlaceWhateverOrderTheyCameIn) {
    // A step of exactly one fixed interval makes the fixed phase run once, as the expected list
    // has it.
    world.step(world.time().fixedDeltaTime);
    // Every system's hook of a phase, in the order of the places.
    const auto bySystems = [](const std::string& hook) {
        Journal j;
        for (const char* name : {"input", "physics", "ui", "controls"}) {
            j.push_back(hook + " " + name);
        }
        return j;
    };
    Journal expected;
    // In the fixed, update and late phases the script's hook comes before those of the systems.
    // Input and controls are gathered ahead of all of them, and drawing comes last.
    for (const Journal& phase :
         {bySystems("input"), bySystems("controls"), Journal{"fixed script"}, bySystems("fixed"),
          Journal{"update script"}, bySystems("after"), Journal{"late script"},
          bySystems("lateFrame"), bySystems("end"), bySystems("draw")}) {
        expected.insert(expected.end(), phase.begin(), phase.end());
    }
    EXPECT_EQ(journal, expected);
}

TEST_F(FramePhases, SystemsOfOnePlaceKeepTheOrderTheyCameIn) {
    Recorder second{journal, "second", SystemPlace::Ui};
    world.addSystem(&second);
    world.addSystem(&ui); // already there: stays where it was
    std::vector<System*> places(world.systems().begin(), world.systems().end());
    EXPECT_EQ(places, (std::vector<System*>{&input, &physics, &ui, &second, &controls}));
    // The recorder is a local and the world keeps a pointer to it, so it has to be taken out
    // before it goes out of scope.
    world.removeSystem(&second);
}

TEST_F(FramePhases, AClosedWindowEndsTheFrameBeforeTheClock) {
    physics.closesWindow = true;
    // Read beforehand because the fixture has already stepped this world once.
    const auto frames = world.time().frameCount;
    EXPECT_FALSE(world.step(0.5f));
    // The systems are asked in order of place, and physics is the second. Its refusal ends the
    // frame at once: ui and controls are not asked, no later phase runs, and the 0.5 s are not
    // added to the time.
    EXPECT_EQ(journal, (Journal{"input input", "input physics"}));
    EXPECT_EQ(world.time().frameCount, frames);
    EXPECT_EQ(world.time().time, 0.0);
}

} // namespace
