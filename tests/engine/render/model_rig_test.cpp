// Part-built models as scene objects: the part tree, clips moving it, drawing and skins.
#include "engine/animation/animation.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/clip_set.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/model_library.h"
#include "engine/render/model_rig.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace engine {
namespace {

struct RigScene {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderSystem> render;
    AnimationSystem animation;
    ModelLibrary models{PROWL_CONTENT_DIR};
    ClipLibrary clips{PROWL_CONTENT_DIR};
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
        render->setModels(&models);
        world.services().provide<ModelLibrary>(&models);
        world.services().provide<ClipLibrary>(&clips);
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

// The rig keeps its parts between frames: what it draws must still follow a part that moves,
// is hidden (itself or through a parent), shown again or removed.
TEST(ModelRig, DrawnPartsFollowMovesHidingAndRemoval) {
    RigScene s;
    ASSERT_NE(s.renderer, nullptr);
    GameObject& deer = s.world.createObject("deer");
    deer.setActive(false);
    ModelRig& rig = deer.addComponent<ModelRig>();
    rig.model_ = "deer";
    deer.setActive(true);
    GameObject* neck = rig.part("neck");
    GameObject* head = rig.part("head");
    GameObject* leg = rig.part("leg_fl_upper");
    ASSERT_TRUE(neck && head && leg);
    const MeshId headMesh = s.render->meshes().gpu("model:deer/head");
    const MeshId legMesh = s.render->meshes().gpu("model:deer/leg_fl_upper");
    ASSERT_NE(headMesh, 0u);
    const auto drawn = [&](MeshId mesh) -> const DrawItem* {
        for (const DrawItem& item : s.render->frame().items) {
            if (item.mesh == mesh) {
                return &item;
            }
        }
        return nullptr;
    };
    const auto subtree = [](const GameObject& part) {
        std::size_t count = 0;
        std::vector<const Transform*> open{&part.transform()};
        while (!open.empty()) {
            const Transform* t = open.back();
            open.pop_back();
            ++count;
            open.insert(open.end(), t->children().begin(), t->children().end());
        }
        return count;
    };
    s.world.step(0.1f);
    const std::size_t all = s.render->frame().items.size();
    EXPECT_EQ(all, rig.partCount());

    head->transform().setLocalPosition(head->transform().localPosition() + Vec3{0, 2, 0});
    deer.transform().setPosition({5, 0, -3});
    s.world.step(0.1f);
    ASSERT_NE(drawn(headMesh), nullptr);
    EXPECT_EQ(drawn(headMesh)->model, head->transform().localToWorld());
    EXPECT_NEAR(drawn(headMesh)->model[3].x, head->transform().position().x, 1e-5f);

    head->setActive(false);
    s.world.step(0.1f);
    EXPECT_EQ(drawn(headMesh), nullptr);
    EXPECT_EQ(s.render->frame().items.size(), all - subtree(*head));
    head->setActive(true);
    neck->setActive(false); // the head goes with it
    s.world.step(0.1f);
    EXPECT_EQ(drawn(headMesh), nullptr);
    neck->setActive(true);
    s.world.step(0.1f);
    EXPECT_NE(drawn(headMesh), nullptr);
    EXPECT_EQ(s.render->frame().items.size(), all);

    const std::size_t legParts = subtree(*leg);
    s.world.destroy(*leg);
    s.world.step(0.1f);
    s.world.step(0.1f);
    EXPECT_EQ(rig.part("leg_fl_upper"), nullptr);
    EXPECT_EQ(drawn(legMesh), nullptr);
    EXPECT_EQ(s.render->frame().items.size(), all - legParts);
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
