// Far animals are stepped every few frames by the time gathered since, ending where every-frame
// stepping would.
#include "engine/animation/animation_system.h"
#include "engine/core/transform.h"
#include "two_part_model.h"

#include <gtest/gtest.h>

namespace {

using namespace animtest;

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
        int changes = 0;
        float last = yawOf(m.body);
        for (int frame = 0; frame < 8; ++frame) {
            m.world.step(0.05f);
            changes += yawOf(m.body) != last ? 1 : 0;
            last = yawOf(m.body);
        }
        EXPECT_EQ(changes, 8 / c.stride) << c.distance;
        EXPECT_NEAR(last, 36.0f, 0.05f) << c.distance << ": 0.4 s into the clip, as if every frame";
        system.detach(m.world);
    }
}

} // namespace
