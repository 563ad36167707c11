#include "app/autoplay/world_reader.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

struct WaterWorld {
    engine::PhysicsSystem physics;
    engine::World world;

    WaterWorld() {
        physics.attach(world);
        // A lake turned a quarter round: 40 long across x once turned, 10 wide across z.
        auto& lake = world.createObject("WaterCollide");
        lake.transform().setPosition({50.0f, -2.0f, 0.0f});
        lake.transform().setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
        auto& box = lake.addComponent<engine::BoxCollider>();
        box.setTrigger(true);
        box.setSize({10.0f, 3.0f, 40.0f});
        // A box of another name is no water.
        world.createObject("Rock").addComponent<engine::BoxCollider>().setSize({10, 10, 10});
        world.createObject("Cat").setTag("Player");
    }
    ~WaterWorld() {
        world.unloadScene();
        physics.detach(world);
    }
    engine::GameObject& animal(const std::string& name, Vec3 at) {
        auto& o = world.createObject(name);
        o.setTag("Enemy");
        o.transform().setPosition(at);
        return o;
    }
};

TEST(WorldReader, DrowningWaterIsSeenFromAboveWithAShoreMargin) {
    WaterWorld w;
    const struct {
        Vec3 at;
        bool water;
    } points[] = {
        {{50, 0, 0}, true},  {{50, 5, 0}, true}, // above the box still drowns
        {{69, 0, 0}, true},  {{72, 0, 0}, true}, // the long side, within the shore
        {{74, 0, 0}, false}, {{50, 0, 7}, true}, // the short side, within the shore
        {{50, 0, 9}, false}, {{0, 0, 0}, false}, // the rock
    };
    const autoplay::WorldReader seen(w.world);
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.at.x << "," << p.at.z);
        EXPECT_EQ(seen.inDeadlyWater(p.at), p.water);
    }
    w.world.find("WaterCollide")->setActive(false);
    EXPECT_FALSE(autoplay::WorldReader(w.world).inDeadlyWater({50, 0, 0}));
}

TEST(WorldReader, NoChaseAfterAnAnimalOutOverTheWater) {
    WaterWorld w;
    // The one in the water is the nearest of all.
    w.animal("Ibex(Clone)", {30, 0, 0});
    auto& shore = w.animal("Ibex", {10, 0, 35});
    w.animal("Rabbit", {40, 0, 20});
    const autoplay::WorldReader seen(w.world);
    ASSERT_TRUE(seen.nearest("ibex"));
    EXPECT_EQ(seen.nearest("ibex")->object, &shore);
    EXPECT_EQ(seen.nearestAny()->object, &shore);
    EXPECT_EQ(seen.nearest("rabbit")->kind, "Rabbit");
    shore.setActive(false);
    EXPECT_FALSE(autoplay::WorldReader(w.world).nearest("ibex"));
}

} // namespace
