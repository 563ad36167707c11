/*
 * Feeds JSON text straight to parseClipSet and checks both ways out: a result that tests false and
 * carries an error text, or a set whose clips are found by name and whose tracks are found by
 * path. The tracks found are then sampled at chosen times. The last test goes through ClipLibrary
 * instead, with a folder that does not exist, to check how failed lookups are answered and logged.
 */
#include "engine/animation/clip_set.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

// One refused input and a fragment of its error. Matching a fragment leaves the rest of the
// wording free to change.
struct BadSet {
    const char* json;
    const char* message; // the error must contain it
};

TEST(ClipSet, MalformedFilesAreRefusedNamingClipAndTrack) {
    const BadSet cases[] = {
        {"{", "cats.json: not valid JSON"},
        {R"({"clips": {"Walk": {"tracks": {}}}})", "clip 'Walk': needs a positive 'length'"},
        {R"({"clips": {"Walk": {"length": 1, "wrapMode": "Forever", "tracks": {}}}})",
         "clip 'Walk': 'wrapMode'"},
        {R"({"clips": {"Walk": {"length": 1, "tracks": {"body": {"spin": []}}}}})",
         "track 'body': spin: unknown key"},
        {R"({"clips": {"Walk": {"length": 1, "tracks": {"body": {"rotation": [[0.5, [0,0,0]], [0.2, [0,0,0]]]}}}}})",
         "track 'body': rotation key 1: times must ascend"},
        {R"({"clips": {"Walk": {"length": 1, "tracks": {"body/neck": {"position": [[2, [0,0,0]]]}}}}})",
         "track 'body/neck': position key 0: time 2"},
        {R"({"clips": {"Walk": {"length": 1, "tracks": {"body": {"rotation": [[0, [1, 2]]]}}}}})",
         "rotation key 0: has a malformed value"},
        {R"({"models": "cat", "clips": {}})", "'models' must be a list"},
        {R"({"clip": {}})", "unknown key 'clip'"},
    };
    for (const BadSet& c : cases) {
        // Adds the JSON to any failure message, since the cases share the same two checks.
        SCOPED_TRACE(c.json);
        const auto result = parseClipSet(c.json, "content/models/clips/cats.json");
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
}

TEST(ClipSet, EulerAndQuaternionKeysAgreeAndSampleBetweenKeys) {
    const auto result = parseClipSet(R"({"models": ["cat"], "clips": {"Nod": {
        "length": 2, "wrapMode": "Loop", "tracks": {
          "body/neck": {"rotation": [[0, [0, 0, 0]], [2, [0, 90, 0]]]},
          "body": {"rotation": [[0, [0, 0, 0, 1]], [2, [0, 0.7071068, 0, 0.7071068]]],
                   "position": [[0, [0, 0, 0]], [1, [0, 0.2, 0]]]}}}}})",
                                     "cats.json");
    ASSERT_TRUE(result) << result.error;
    // The set takes its name from the file name without the extension.
    EXPECT_EQ(result.set->name, "cats");
    const auto clip = result.set->find("Nod");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    const auto* neck = clip->findTrack("body/neck");
    const auto* body = clip->findTrack("body");
    ASSERT_TRUE(neck && body);
    for (float t : {0.0f, 0.5f, 1.3f, 2.0f}) {
        const Quat a = sampleRotation(neck->rotation, t);
        const Quat b = sampleRotation(body->rotation, t);
        // q and -q are the same rotation, so a dot product of 1 or -1 both mean agreement.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << t;
    }
    // Time 1 is halfway between the keys at 0 and 2, so 0 and 90 degrees give 45.
    EXPECT_NEAR(toEulerDegrees(sampleRotation(neck->rotation, 1.0f)).y, 45.0f, 0.01f);
    EXPECT_NEAR(sampleVector(body->position, 0.5f).y, 0.1f, 1e-6f);
    EXPECT_NEAR(sampleVector(body->position, 1.7f).y, 0.2f, 1e-6f); // holds past the last key
}

TEST(ClipSet, LibraryReportsAMissingSetOnceAndReadsItAsEmpty) {
    ClipLibrary library("/nonexistent");
    // Must exist before the first get(), or the one report would be missed.
    LogCapture capture;
    EXPECT_EQ(library.get("ghost"), nullptr);
    EXPECT_EQ(library.get("ghost"), nullptr);
    EXPECT_EQ(library.get("../escape"), nullptr);
    EXPECT_EQ(capture.count("ghost"), 1u);
}

} // namespace
