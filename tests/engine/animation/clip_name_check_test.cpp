/*
 * Exercises the check registered under "clip", which decides whether a clip name held by an object
 * can be played by an Animation on or around it. The test puts two clip sets in a library, builds
 * three small hierarchies, and calls the check with a name and its holder. An empty answer means
 * the name was found; otherwise the answer is the complaint.
 */
#include "engine/animation/animation.h"
#include "engine/animation/clip_set.h"
#include "engine/core/name_checks.h"
#include "engine/core/world.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// The clips get a name and no tracks, which is enough for a lookup by name.
std::shared_ptr<ClipSet> setOf(std::string name, std::vector<std::string> clips) {
    auto set = std::make_shared<ClipSet>();
    set->name = std::move(name);
    for (auto& c : clips) {
        auto clip = std::make_shared<AnimationClip>();
        // Copied before the next line moves the string away to become the key.
        clip->name = c;
        set->clips.emplace(std::move(c), std::move(clip));
    }
    return set;
}

// A clip name in a script's field is looked up among the clips its model's Animation plays.
TEST(ClipNameCheck, FindsTheClipOnTheModelOrSaysWhereItLooked) {
    // The folder is not expected to exist, so the library offers just the two sets added below.
    ClipLibrary clips(std::filesystem::temp_directory_path() / "prowl-no-content");
    clips.add(setOf("clipcheck_deer", {"Nod", "Turn"}));
    clips.add(setOf("clipcheck_extra", {"Leap"}));
    World world;
    world.services().provide<ClipLibrary>(&clips);
    GameObject& deer = world.createObject("Deer");
    GameObject& model = world.createObject("Model", &deer.transform());
    GameObject& point = world.createObject("AttackPoint", &deer.transform());
    model.addComponent<Animation>().setClipSet("clipcheck_deer");
    GameObject& fawn = world.createObject("Fawn");
    GameObject& fawnModel = world.createObject("Model", &fawn.transform());
    auto& listed = fawnModel.addComponent<Animation>();
    listed.setClipSet("clipcheck_deer");
    // Once a list is given it decides what can be played: Leap comes in from the other set by its
    // "set:clip" form, and Turn, left out, is no longer found.
    listed.setClipNames({"Nod", "clipcheck_extra:Leap"});
    GameObject& rock = world.createObject("Rock");

    const NameChecks::Check* check = NameChecks::instance().find("clip");
    // Ends the test if nothing is registered, as the pointer is used below.
    ASSERT_NE(check, nullptr);
    const struct {
        GameObject* holder;
        const char* clip;
        const char* problem; // empty: fine
    } cases[] = {
        {&deer, "Nod", ""},
        {&deer, "Turn", ""},
        {&deer, "Fly", "no clip 'Fly' in the Animation clips of 'Deer' ('clipcheck_deer')"},
        {&point, "Turn", ""}, // a sibling of the model: the whole hierarchy is searched
        {&fawn, "Leap", ""},  // borrowed from another set under its own name
        {&fawn, "Turn", "no clip 'Turn'"}, // in the set, but not in the Animation's list
        {&rock, "Nod", "clip 'Nod': no Animation on or around 'Rock' to play it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.holder->name()) + " " + c.clip);
        const std::string problem = (*check)(c.clip, *c.holder);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

} // namespace
