// Far animals are stepped every few frames by the time gathered since, ending where every-frame
// stepping would.
#include "engine/animation/animation_system.h"
#include "engine/core/transform.h"
#include "two_part_model.h"

#include <gtest/gtest.h>

namespace {

using namespace animtest;

// How many of the next `frames` 50 ms frames moved the model's body.
int poseChanges(TwoPartModel& m, int frames) {
    int changes = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const float before = yawOf(m.body);
        m.world.step(0.05f);
        changes += yawOf(m.body) != before ? 1 : 0;
    }
    return changes;
}

TEST(AnimationRate, FarModelsStepLessOftenAndCatchUp) {
    const struct {
        float distance;
        int stride;
    } cases[] = {{0.0f, 1}, {20.0f, 1}, {50.0f, 2}, {200.0f, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(AnimationSystem::stride(c.distance * c.distance), c.stride) << c.distance;
        TwoPartModel m;
        AnimationSystem system;
        system.attach(m.world);
        system.setViewer(Vec3{0.0f});
        m.model.transform().setPosition({0.0f, 0.0f, c.distance});
        m.anim.addClip(yawClip("Turn", "body", 0.0f, 90.0f, 1.0f, WrapMode::Loop));
        ASSERT_TRUE(m.anim.play("Turn"));
        const int changes = poseChanges(m, 8);
        const float last = yawOf(m.body);
        EXPECT_EQ(changes, 8 / c.stride) << c.distance;
        EXPECT_NEAR(last, 36.0f, 0.05f) << c.distance << ": 0.4 s into the clip, as if every frame";
        system.detach(m.world);
    }
}

TEST(AnimationRate, ModelsOutOfViewStepRarelyAndAreRightWhenSeen) {
    // Looking down +z from the origin. Behind the viewer but close, its shadow may show.
    const AnimationSystem::ViewCone ahead{{0.0f, 0.0f, 1.0f}, 0.6f};
    const struct {
        Vec3 at;
        int steps; // in 16 frames
    } cases[] = {{{0, 0, 20}, 16}, {{10, 0, 20}, 16}, {{0, 0, -20}, 2},
                 {{-30, 0, 0}, 2}, {{0, 0, -4}, 16},  {{0, 0, -150}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.z);
        TwoPartModel m;
        AnimationSystem system;
        system.attach(m.world);
        system.setViewer(Vec3{0.0f});
        system.setViewCone(ahead);
        m.model.transform().setPosition(c.at);
        m.anim.addClip(yawClip("Turn", "body", 0.0f, 90.0f, 2.0f, WrapMode::Loop));
        ASSERT_TRUE(m.anim.play("Turn"));
        const int changes = poseChanges(m, 16);
        EXPECT_EQ(changes, c.steps);
        // The viewer turns round to it: on the first frame it shows, it is where it would be
        // had it been stepped every frame (17 frames, 0.85 s into the 2 s clip), or no more
        // behind than any seen at its distance.
        system.setViewCone(AnimationSystem::ViewCone{glm::normalize(c.at), 0.6f});
        m.world.step(0.05f);
        const int seenStride = AnimationSystem::stride(glm::dot(c.at, c.at));
        EXPECT_NEAR(yawOf(m.body), 0.85f / 2.0f * 90.0f,
                    static_cast<float>(seenStride - 1) * 0.05f * 45.0f + 0.05f);
        system.detach(m.world);
    }
}

} // namespace
