/*
 * Checks when a component's callbacks run and what lookups see while objects come, hide and go.
 * Recorder writes each callback into a journal shared by the whole file, and the tests step a
 * world and compare the lines. Two rules return throughout: destroy() takes effect only at the end
 * of a frame, so tests step once before they look for the result, and a component starts in a
 * frame, not at the moment it is added. The later tests cover tags, messages by name, scene
 * unloading and components that wait to start.
 */
#include "engine/core/registry.h"
#include "engine/core/world.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> journal;

// The id goes in front of each line, so several recorders can share the journal and still be told
// apart.
struct Recorder : Component {
    explicit Recorder(std::string name) : id(std::move(name)) {}
    std::string id;
    void awake() override { journal.push_back(id + ":awake"); }
    void onEnable() override { journal.push_back(id + ":enable"); }
    void start() override { journal.push_back(id + ":start"); }
    void update() override { journal.push_back(id + ":update"); }
    void lateUpdate() override { journal.push_back(id + ":late"); }
    void onDisable() override { journal.push_back(id + ":disable"); }
    void onDestroy() override { journal.push_back(id + ":destroy"); }
};

Recorder& addRecorder(GameObject& o, std::string id) {
    return o.addComponent<Recorder>(std::move(id));
}

class LifecycleTest : public ::testing::Test {
protected:
    // The journal is a global and outlives each test, so lines from the test before have to be
    // dropped here.
    void SetUp() override { journal.clear(); }
    World world;
};

TEST_F(LifecycleTest, CallbacksRunInOrderOfLife) {
    auto& o = world.createObject("a");
    addRecorder(o, "a");
    world.step(0.02f);
    world.step(0.02f);
    world.destroy(o);
    // Seven lines are awake, enable and start, then update and late for each of two frames.
    // destroy() itself adds none.
    EXPECT_EQ(journal.size(), 7u); // still there until the end of the frame
    world.step(0.02f);
    // The third frame still runs update and late in full; disable and destroy follow at its end.
    const std::vector<std::string> expected{"a:awake", "a:enable",  "a:start",  "a:update",
                                            "a:late",  "a:update",  "a:late",   "a:update",
                                            "a:late",  "a:disable", "a:destroy"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, HiddenParentsRunNothingUntilShown) {
    auto& parent = world.createObject("parent");
    parent.setActive(false);
    auto& child = world.createObject("child", &parent.transform());
    addRecorder(child, "c");
    world.step(0.02f);
    // Even awake is held back. The child's own flag was not touched; it is hidden through its
    // parent alone.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(world.find("child"), nullptr);
    EXPECT_EQ(world.findIncludingHidden("child"), &child);

    parent.setActive(true);
    world.step(0.02f);
    const std::vector<std::string> expected{"c:awake", "c:enable", "c:start", "c:update", "c:late"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    parent.setActive(false);
    world.step(0.02f);
    // Hiding gives one disable, and the frame after it brings no update.
    EXPECT_EQ(journal, std::vector<std::string>{"c:disable"});
}

TEST_F(LifecycleTest, SwitchedOffComponentSkipsUpdateButIsAwake) {
    auto& o = world.createObject("a");
    auto& r = addRecorder(o, "a");
    r.setEnabled(false);
    world.step(0.02f);
    // The object is visible, so adding the component wakes and enables it at once, and switching
    // it off adds the disable. No frame has met it switched on, so it has not started.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable", "a:disable"}));
    journal.clear();
    r.setEnabled(true);
    world.step(0.02f);
    // It is enabled again but not woken again: awake happens once, and start comes now, in the
    // first frame that finds it switched on.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, HandlesReadEmptyOnceRemoved) {
    auto& o = world.createObject("a");
    auto& r = addRecorder(o, "a");
    Handle<GameObject> ho = o.handle();
    Handle<Recorder> hr = r.handle<Recorder>();
    Handle<GameObject> never;
    EXPECT_TRUE(never.unset());
    world.destroy(o);
    EXPECT_TRUE(ho); // until the end of the frame
    world.step(0.02f);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_EQ(ho.get(), nullptr);
    // A handle whose object has gone reads as null like one that was not assigned, but unset()
    // still tells the two apart.
    EXPECT_FALSE(ho.unset());
}

TEST_F(LifecycleTest, RemovingAComponentLeavesTheObject) {
    auto& o = world.createObject("a");
    auto& r = addRecorder(o, "a");
    auto h = r.handle<Recorder>();
    world.destroy(r);
    world.step(0.02f);
    EXPECT_FALSE(h);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(world.find("a"), &o);
}

TEST_F(LifecycleTest, DelayedRemovalUsesScaledTime) {
    auto& o = world.createObject("a");
    auto h = o.handle();
    world.destroy(o, 1.0f);
    world.setTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) { // 1.2 s of frames, 0.6 s of game time
        world.step(0.02f);
    }
    EXPECT_TRUE(h);
    // These 45 frames bring the total to 105, which is 2.1 s of frames and 1.05 s of game time,
    // just past the delay of 1 s.
    for (int i = 0; i < 45; ++i) {
        world.step(0.02f);
    }
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, RemovingAParentRemovesChildren) {
    auto& parent = world.createObject("p");
    auto& child = world.createObject("c", &parent.transform());
    auto hc = child.handle();
    const std::uint64_t before = world.removals();
    world.destroy(parent);
    EXPECT_EQ(world.removals(), before) << "counted when they go, at the end of the frame";
    world.step(0.02f);
    EXPECT_FALSE(hc);
    EXPECT_EQ(world.objectCount(), 0u);
    // Caches of object pointers rely on every removal being counted, children included.
    EXPECT_EQ(world.removals(), before + 2);
    // A further frame shows that the parent and child are not counted a second time.
    world.step(0.02f);
    EXPECT_EQ(world.removals(), before + 2);
}

TEST_F(LifecycleTest, FindByTagFollowsRemovalsAndRetagging) {
    std::vector<GameObject*> enemies;
    for (int i = 0; i < 5; ++i) {
        auto& o = world.createObject("e" + std::to_string(i));
        o.setTag("Enemy");
        enemies.push_back(&o);
    }
    world.destroy(*enemies[1]);
    enemies[3]->setTag("Ally");
    enemies[4]->setActive(false);
    world.step(0.02f);
    // Of the five, e1 is destroyed, e3 has changed its tag and e4 is hidden, which leaves e0 and
    // e2 in the order they were made.
    auto found = world.findWithTag("Enemy");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->name(), "e0");
    EXPECT_EQ(found[1]->name(), "e2");
    EXPECT_EQ(world.findGameObjectWithTag("Ally"), enemies[3]);
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsHiddenUnlessAsked) {
    auto& o = world.createObject("a");
    auto& r = addRecorder(o, "a");
    o.setActive(false);
    EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(world.findObjectOfType<Recorder>(true), &r);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        void update() override {
            if (!spawned) {
                spawned = true;
                addRecorder(gameObject(), "late");
            }
        }
        bool spawned = false;
    };
    auto& o = world.createObject("a");
    o.addComponent<Spawner>();
    world.step(0.02f);
    // Adding to a visible object wakes and enables the new component within the call, but it gets
    // neither start nor update in the frame that is already running.
    EXPECT_EQ(journal, (std::vector<std::string>{"late:awake", "late:enable"}));
    world.step(0.02f);
    EXPECT_EQ(journal.back(), "late:late");
    // The first two lines are from the frame before, so index 2 is the first thing the new frame
    // did to it.
    EXPECT_EQ(journal[2], "late:start");
}

TEST_F(LifecycleTest, MissingReferenceEndsOnlyThatCallback) {
    struct Fragile : Component {
        int updates = 0;
        void update() override {
            ++updates;
            throw MissingReference("a: Fragile: target is not assigned");
        }
    };
    auto& o = world.createObject("a");
    auto& f = o.addComponent<Fragile>();
    addRecorder(o, "after");
    LogCapture capture;
    world.step(0.02f);
    world.step(0.02f);
    EXPECT_EQ(f.updates, 2);
    EXPECT_EQ(capture.count("target is not assigned"), 2u);
    // The recorder stands behind Fragile on the same object, and its two updates show that the
    // exception did not end the round. Fragile itself stays switched on, since it was called in
    // both frames.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after:update"), 2);
}

struct Receiver : Component {
    int flinches = 0;
    Vec3 last{0.0f};
    void Flinch(Vec3 direction) {
        ++flinches;
        last = direction;
    }
};
// Messages look a method up by the text given here, so this string has to match the one passed to
// sendMessage.
PROWL_COMPONENT(Receiver) {
    t.op("Flinch", &Receiver::Flinch);
}

TEST_F(LifecycleTest, MessagesByNameReachEveryReceiver) {
    auto& o = world.createObject("a");
    auto& r = o.addComponent<Receiver>();
    EXPECT_TRUE(o.sendMessage("Flinch", Vec3{1, 0, 0}));
    EXPECT_EQ(r.flinches, 1);
    EXPECT_EQ(r.last, Vec3(1, 0, 0));
    EXPECT_FALSE(o.sendMessage("OnJump")); // no receiver is not an error
    o.setActive(false);
    // A hidden object receives nothing, and the answer is the same false as when there is no
    // receiver.
    EXPECT_FALSE(o.sendMessage("Flinch", Vec3{}));
    EXPECT_EQ(r.flinches, 1);
}

TEST_F(LifecycleTest, KeptAliveObjectSurvivesUnload) {
    auto& keep = world.createObject("guard");
    world.dontDestroyOnLoad(keep);
    world.createObject("level");
    // No step follows, so unloading removes the objects within the call, unlike destroy().
    world.unloadScene();
    EXPECT_EQ(world.find("guard"), &keep);
    EXPECT_EQ(world.find("level"), nullptr);
}

// Lookups made while a scene unloads see only what is still there; afterwards the kept objects
// are the roots, in their order, and names of the departed are gone.
struct Looker : Component {
    std::vector<std::string>* seen = nullptr;
    void onDestroy() override {
        const GameObject* byName = world().find("rock");
        const GameObject* byPath = world().findByPath("tail");
        seen->push_back(std::string(byName ? "rock" : "-") + (byPath ? " tail" : " -"));
    }
};

TEST_F(LifecycleTest, UnloadingManyObjectsKeepsLookupsTrue) {
    std::vector<std::string> seen;
    auto& first = world.createObject("guard");
    world.dontDestroyOnLoad(first);
    world.createObject("tail").addComponent<Looker>().seen = &seen;
    for (int i = 0; i < 3; ++i) {
        world.createObject("rock").addComponent<Looker>().seen = &seen;
    }
    // Shares its name with three objects that go, so a lookup by name must pass from them to this
    // one and not come up empty.
    auto& second = world.createObject("rock");
    world.dontDestroyOnLoad(second);
    world.unloadScene();
    // One line for each Looker, in the order the objects were made. "tail" goes first and can
    // still find itself during its own onDestroy; by the time the rocks go it is no longer found.
    // "rock" is found each time, since the kept one remains after the last of the others.
    EXPECT_EQ(seen, (std::vector<std::string>{"rock tail", "rock -", "rock -", "rock -"}));
    EXPECT_EQ(world.roots(), (std::vector<GameObject*>{&first, &second}));
    EXPECT_EQ(world.find("rock"), &second);
    EXPECT_EQ(world.findByPath("tail"), nullptr);
    EXPECT_EQ(world.objectCount(), 2u);
}

} // namespace

// Components that could not start wait quietly across frames, and start in the order they were
// made on the first frame after they are shown or switched on, however that happens.
TEST_F(LifecycleTest, WaitingComponentsStartTheFrameTheyAreShownOrSwitchedOn) {
    // Four ways to wait: a and d are hidden themselves, b is visible but its component is switched
    // off, and c is hidden through its parent.
    auto& a = world.createObject("a");
    a.setActive(false);
    addRecorder(a, "a");
    auto& b = world.createObject("b");
    auto& rb = addRecorder(b, "b");
    rb.setEnabled(false);
    auto& parent = world.createObject("parent");
    parent.setActive(false);
    auto& c = world.createObject("c", &parent.transform());
    addRecorder(c, "c");
    auto& d = world.createObject("d");
    d.setActive(false);
    addRecorder(d, "d");
    // Returns only the start lines and empties the journal, so each call reports what has happened
    // since the call before.
    const auto starts = [] {
        std::vector<std::string> out;
        for (const auto& line : journal) {
            if (line.ends_with(":start")) {
                out.push_back(line);
            }
        }
        journal.clear();
        return out;
    };
    for (int i = 0; i < 3; ++i) {
        world.step(0.02f);
    }
    EXPECT_TRUE(starts().empty());

    struct Row {
        std::function<void()> act;
        std::vector<std::string> started;
    };
    // The rows run in sequence on the same objects. The first shows c's parent before a, yet a
    // starts first, because the order is that of making and not of showing. The second shows d and
    // hides it again before any frame, so it does not start, but it must still be waiting when the
    // last row shows it for good.
    const Row rows[] = {
        {[&] {
             parent.setActive(true);
             a.setActive(true);
         },
         {"a:start", "c:start"}},
        {[&] {
             d.setActive(true);
             d.setActive(false);
         },
         {}},
        {[&] { rb.setEnabled(true); }, {"b:start"}},
        {[&] { d.setActive(true); }, {"d:start"}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        rows[i].act();
        world.step(0.02f);
        EXPECT_EQ(starts(), rows[i].started) << "row " << i;
        // The second frame finds nothing left to start, so a component leaves the waiting ones
        // once it has started.
        world.step(0.02f);
        EXPECT_TRUE(starts().empty()) << "row " << i << " started twice";
    }
}
