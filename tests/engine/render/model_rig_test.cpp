// Part-built models as scene objects: the part tree, clips moving it, drawing and skins.
#include "engine/animation/animation.h"
#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/model_rig.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>
#include <set>

namespace engine {
namespace {

struct RigScene {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderSystem> render;
    AnimationSystem animation;
    World world;

    RigScene() {
        WindowOptions options;
        options.width = 160;
        options.height = 90;
        window = Window::create(options);
        renderer = window ? Renderer::create(*window) : nullptr;
        render = std::make_unique<RenderSystem>(renderer.get(), window.get());
        animation.attach(world);
        render->attach(world);
    }
    ~RigScene() {
        world.unloadScene();
        render->detach(world);
        animation.detach(world);
    }

    GameObject& animal(const std::string& model, const std::string& clipSet,
                       const std::string& clip, int skin = 0) {
        GameObject& o = world.createObject(model);
        o.setActive(false);
        auto& rig = o.addComponent<ModelRig>();
        rig.model_ = model;
        rig.skin_ = skin;
        auto& anim = o.addComponent<Animation>();
        anim.setClipSet(clipSet);
        anim.setClip(clip);
        o.setActive(true);
        return o;
    }
};

TEST(ModelRig, PartsFollowTheModelFileAndClipsMoveThem) {
    RigScene s;
    ASSERT_NE(s.renderer, nullptr);
    LogCapture logs;
    GameObject& deer = s.animal("deer", "deer", "Walk");
    ModelRig& rig = *deer.getComponent<ModelRig>();
    ASSERT_GT(rig.partCount(), 20u);
    // Clip paths reach the parts through the named hierarchy.
    EXPECT_NE(s.world.findByPath("deer/body/neck/head"), nullptr);
    EXPECT_NE(s.world.findByPath("deer/body/leg_fl_upper/leg_fl_lower"), nullptr);
    EXPECT_FALSE(logs.contains("has no part"));

    GameObject* leg = rig.part("leg_fl_upper");
    ASSERT_NE(leg, nullptr);
    s.world.step(0.1f);
    const Quat before = leg->transform().localRotation();
    s.world.step(0.2f);
    EXPECT_NE(before, leg->transform().localRotation());

    const auto& items = s.render->frame().items;
    EXPECT_EQ(items.size(), rig.partCount());
    std::set<MeshId> meshes;
    for (const DrawItem& item : items) {
        meshes.insert(item.mesh);
    }
    EXPECT_EQ(meshes.size(), rig.partCount()) << "each part draws its own mesh";
}

TEST(ModelRig, SkinsSwapTheFurTextureAndBadIndicesAreRefused) {
    RigScene s;
    ASSERT_NE(s.renderer, nullptr);
    GameObject& cat = s.animal("snow_leopard", "big_cat", "Idle", 0);
    ModelRig& rig = *cat.getComponent<ModelRig>();
    EXPECT_EQ(rig.skinCount(), 3);
    auto textures = [&] {
        std::set<TextureId> out;
        s.world.step(1.0f / 30.0f);
        for (const DrawItem& item : s.render->frame().items) {
            if (item.material.texture != 0) {
                out.insert(item.material.texture);
            }
        }
        return out;
    };
    const auto first = textures();
    ASSERT_EQ(first.size(), 1u);
    rig.setSkin(2);
    const auto dark = textures();
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_NE(*first.begin(), *dark.begin());

    LogCapture logs;
    rig.setSkin(3);
    EXPECT_TRUE(logs.contains("skin 3 of 3 does not exist"));
    EXPECT_EQ(rig.skin(), 2);

    GameObject& ghost = s.world.createObject("ghost");
    ghost.setActive(false);
    ghost.addComponent<ModelRig>().model_ = "unicorn";
    ghost.setActive(true);
    EXPECT_TRUE(logs.contains("ModelRig: no model 'unicorn'"));
    EXPECT_EQ(ghost.getComponent<ModelRig>()->partCount(), 0u);
}

} // namespace
} // namespace engine
