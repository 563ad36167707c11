// Part-built models as scene objects: the part tree, clips moving it, drawing and skins.
#include "engine/animation/animation.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/clip_set.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/generate/part_meshes.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_library.h"
#include "engine/render/model_rig.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace engine {
namespace {

// Sets up a window, renderer, render and animation systems, and a world in which rigged models can
// be stepped and their draw lists read back. The usual path is to create an object, step the world
// so that clips move the parts, then inspect the frame's items and bones. Each draw item points at
// its first bone, and the parts follow from there in layout order, which lets the tests compare a
// bone with the transform of the part it stands for. The libraries are handed to the world as
// plain pointers, so they must outlive it.
struct RigScene {
    // Members are destroyed in reverse order: the world goes first, then the libraries it points
    // at, then the render system, the renderer and last the window.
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
        // A failed window leaves the renderer null instead of crashing here; that is why each test
        // first asserts that there is a renderer.
        renderer = window ? Renderer::create(*window) : nullptr;
        render = std::make_unique<RenderSystem>(renderer.get(), window.get());
        animation.attach(world);
        render->attach(world);
        render->setModels(&models);
        world.services().provide<ModelLibrary>(&models);
        world.services().provide<ClipLibrary>(&clips);
    }
    ~RigScene() {
        // The scene is unloaded while both systems are still attached, so they are present when
        // its objects go away.
        world.unloadScene();
        render->detach(world);
        animation.detach(world);
    }

    GameObject& animal(const std::string& model, const std::string& clipSet,
                       const std::string& clip, int skin = 0) {
        GameObject& o = world.createObject(model);
        // The model, skin and clip are set while the object is inactive, so that activation
        // already finds them. Activation is what builds the parts: callers look them up straight
        // after this returns, before any step.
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

// The one item a single rig draws with (beside its shadow's), or null.
const DrawItem* rigItem(RigScene& s) {
    // Null when the rig draws nothing. A second visible item fails the expectation but does not
    // stop the loop, so the later one is returned.
    const DrawItem* drawn = nullptr;
    for (const DrawItem& item : s.render->frame().items) {
        if (!item.shadowOnly) {
            EXPECT_EQ(drawn, nullptr) << "one drawn item per rig";
            drawn = &item;
        }
    }
    return drawn;
}

// Where a part's bone puts it: rest pose in model space back through the part's rest matrix.
Mat4 drawnPlace(RigScene& s, const DrawItem& item, const ModelRig& rig, std::size_t part) {
    const std::vector<Mat4> rest = partMatrices(buildPartMeshes(*s.models.get(rig.model())));
    // A bone takes a vertex from the model's rest pose to its drawn place. Multiplying by the
    // part's rest matrix therefore gives the part's own local-to-world matrix, which can be
    // compared with its transform.
    return s.render->frame().bones.at(item.firstBone + part) * rest.at(part);
}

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
    // The first step puts the leg in a pose from the clip, so the comparison after the second step
    // sees the clip advance and not merely the change from the rest pose.
    s.world.step(0.1f);
    const Quat before = leg->transform().localRotation();
    s.world.step(0.2f);
    EXPECT_NE(before, leg->transform().localRotation());

    // The whole deer is one draw of its rigged mesh, a bone per part.
    const DrawItem* item = rigItem(s);
    ASSERT_NE(item, nullptr);
    // The suffix is the detail level: at level 0 the rig draws its full mesh.
    EXPECT_EQ(item->mesh, s.render->meshes().gpu("rig:deer@0"));
    EXPECT_TRUE(item->castShadows) << "drawn in full, it casts its own shadow";
    EXPECT_EQ(s.render->frame().items.size(), 1u);
    EXPECT_EQ(s.render->frame().bones.size(), rig.partCount());
    for (const std::string name : {"leg_fl_upper", "body", "head"}) {
        std::size_t index = 0;
        // Finds the part's place in the layout, which is also its offset from the item's first
        // bone. An unknown name ends at partCount, which the assertion below catches.
        while (index < rig.partCount() &&
               s.models.rig("deer", nullptr)->parts[index].name != name) {
            ++index;
        }
        ASSERT_LT(index, rig.partCount()) << name;
        const Mat4 drawn = drawnPlace(s, *item, rig, index);
        const Mat4 want = rig.part(name)->transform().localToWorld();
        // Compares all sixteen elements, so a wrong turn or scale fails as well as a wrong
        // position.
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                EXPECT_NEAR(drawn[c][r], want[c][r], 1e-4f) << name;
            }
        }
    }
}

// The rig keeps its parts between frames: what it draws must still follow a part that moves,
// is hidden (itself or through a parent), shown again or removed.
TEST(ModelRig, DrawnPartsFollowMovesHidingAndRemoval) {
    RigScene s;
    ASSERT_NE(s.renderer, nullptr);
    // Built without an Animation component, so only the test's own changes move the parts.
    GameObject& deer = s.world.createObject("deer");
    deer.setActive(false);
    ModelRig& rig = deer.addComponent<ModelRig>();
    rig.model_ = "deer";
    deer.setActive(true);
    const std::vector<RigLayout::Part>& layout = s.models.rig("deer", nullptr)->parts;
    const auto indexOf = [&](const char* name) {
        // Returns the layout's size when no part has the name.
        std::size_t i = 0;
        while (i < layout.size() && layout[i].name != name) {
            ++i;
        }
        return i;
    };
    const std::size_t neckAt = indexOf("neck"), headAt = indexOf("head"),
                      legAt = indexOf("leg_fl_upper");
    GameObject* neck = rig.part("neck");
    GameObject* head = rig.part("head");
    GameObject* leg = rig.part("leg_fl_upper");
    ASSERT_TRUE(neck && head && leg);
    // Parts drawn: those whose bone is not the zero matrix that shrinks them away.
    const auto drawnParts = [&] {
        std::set<std::size_t> out;
        const DrawItem* item = rigItem(s);
        if (item == nullptr) {
            return out;
        }
        for (std::size_t i = 0; i < rig.partCount(); ++i) {
            // Parts that are not shown keep their slot with a zero matrix, so the indices of the
            // other parts do not shift.
            if (s.render->frame().bones.at(item->firstBone + i) != Mat4{0.0f}) {
                out.insert(i);
            }
        }
        return out;
    };
    // Collects a part and its descendants in one forward pass, which works only because parents
    // come before their children in the layout. From the neck, the head is added because its
    // parent is already in the set, and then whatever hangs from the head.
    const auto subtree = [&](std::size_t root) {
        std::set<std::size_t> out{root};
        for (std::size_t i = root + 1; i < layout.size(); ++i) {
            if (out.count(static_cast<std::size_t>(layout[i].parent)) != 0) {
                out.insert(i);
            }
        }
        return out;
    };
    // Takes the full set by value, so the caller's copy stays whole for the next comparison.
    const auto without = [](std::set<std::size_t> all, const std::set<std::size_t>& gone) {
        for (std::size_t i : gone) {
            all.erase(i);
        }
        return all;
    };
    s.world.step(0.1f);
    const std::set<std::size_t> all = drawnParts();
    EXPECT_EQ(all.size(), rig.partCount());

    // The head moves within its parent while the whole deer moves too, so the bone must pick up
    // both changes in the same step.
    head->transform().setLocalPosition(head->transform().localPosition() + Vec3{0, 2, 0});
    deer.transform().setPosition({5, 0, -3});
    s.world.step(0.1f);
    ASSERT_NE(rigItem(s), nullptr);
    const Mat4 drawnHead = drawnPlace(s, *rigItem(s), rig, headAt);
    EXPECT_NEAR(drawnHead[3].x, head->transform().position().x, 1e-4f);
    EXPECT_NEAR(drawnHead[3].y, head->transform().position().y, 1e-4f);

    head->setActive(false);
    s.world.step(0.1f);
    EXPECT_EQ(drawnParts(), without(all, subtree(headAt)));
    // The head is active again before the neck is hidden, so its absence next can only come from
    // its parent.
    head->setActive(true);
    neck->setActive(false); // the head goes with it
    s.world.step(0.1f);
    EXPECT_EQ(drawnParts(), without(all, subtree(neckAt)));
    EXPECT_EQ(drawnParts().count(headAt), 0u);
    neck->setActive(true);
    s.world.step(0.1f);
    EXPECT_EQ(drawnParts(), all);

    // Unlike hiding, this is permanent: the lookup must return null and the bones of the whole leg
    // must stay zero.
    s.world.destroy(*leg);
    s.world.step(0.1f);
    s.world.step(0.1f);
    EXPECT_EQ(rig.part("leg_fl_upper"), nullptr);
    EXPECT_EQ(drawnParts(), without(all, subtree(legAt)));

    // With no part shown the rig draws nothing and leaves no bones behind.
    rig.part("body")->setActive(false);
    s.world.step(0.1f);
    EXPECT_EQ(rigItem(s), nullptr);
    EXPECT_TRUE(s.render->frame().bones.empty());
}

// Two deer in one instanced draw must look exactly like their parts merged at rest and drawn
// as plain meshes: a bone read from the wrong place, row or instance would move triangles.
TEST(ModelRig, RiggedDrawsMatchTheModelDrawnWhole) {
    RigScene s;
    ASSERT_NE(s.renderer, nullptr);
    GameObject& eye = s.world.createObject("Main Camera");
    Camera& camera = eye.addComponent<Camera>();
    // A flat background lets the pixel loop tell deer from empty view by colour alone.
    camera.clearFlags_ = ClearMode::SolidColour;
    // Narrow and from afar, so that both deer stand at one distance and draw all their parts.
    camera.fieldOfView_ = 15.0f;
    eye.transform().setPosition({0.4f, 0.9f, -8.5f});
    struct Place {
        Vec3 position;
        float turn;
    };
    // The two places differ in position, height and turn, so mixing up the instances would visibly
    // move triangles.
    const Place places[] = {{{-0.6f, 0.0f, 0.0f}, 30.0f}, {{1.4f, 0.2f, 1.5f}, -100.0f}};
    std::vector<GameObject*> rigs, wholes;
    for (const Place& p : places) {
        GameObject& deer = s.world.createObject("deer");
        deer.setActive(false);
        ModelRig& rig = deer.addComponent<ModelRig>();
        rig.model_ = "deer";
        rig.skin_ = -1; // plain, like the whole mesh
        deer.transform().setPosition(p.position);
        deer.transform().setEulerAngles({0.0f, p.turn, 0.0f});
        deer.setActive(true);
        rigs.push_back(&deer);
        GameObject& whole = s.world.createObject("whole deer");
        whole.addComponent<MeshRenderer>().mesh_ = "model:deer";
        whole.transform().setPosition(p.position);
        whole.transform().setEulerAngles({0.0f, p.turn, 0.0f});
        // The whole deer wait inactive while the rigs are drawn; the two kinds swap below, so each
        // image holds only one of them.
        whole.setActive(false);
        wholes.push_back(&whole);
    }
    const auto draw = [&] {
        s.world.step(0.1f);
        s.render->render();
        return s.renderer->readPixels();
    };
    const ImageData rigged = draw();
    EXPECT_EQ(s.renderer->stats().drawCalls, 1) << "both deer in one draw";
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        // Each rig hides as its whole twin appears in the same place, with the camera untouched,
        // so the images can be compared pixel by pixel.
        rigs[i]->setActive(false);
        wholes[i]->setActive(true);
    }
    const ImageData whole = draw();
    // The loop indexes both images with one counter, so a difference in size has to stop the test.
    ASSERT_EQ(rigged.pixels.size(), whole.pixels.size());
    const Vec4 background = eye.getComponent<Camera>()->background_;
    // Brings the background into the range of the pixel bytes: a channel of 0.2 becomes 51.
    const glm::ivec3 clear{glm::round(Vec3{background} * 255.0f)};
    int covered = 0, differing = 0;
    // Pixels are four bytes apart, and only the first three, the colour, are compared.
    for (std::size_t i = 0; i < whole.pixels.size(); i += 4) {
        const glm::ivec3 a{rigged.pixels[i], rigged.pixels[i + 1], rigged.pixels[i + 2]};
        const glm::ivec3 b{whole.pixels[i], whole.pixels[i + 1], whole.pixels[i + 2]};
        // Counts a pixel as deer when a channel is more than 2 steps from the background, which
        // leaves room for rounding.
        if (glm::any(glm::greaterThan(glm::abs(b - clear), glm::ivec3{2}))) {
            ++covered;
        }
        if (glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec3{8}))) {
            ++differing;
        }
    }
    // Without this floor, two empty images would agree and prove nothing.
    EXPECT_GT(covered, 1500) << "the deer fill a good part of the view";
    // Integer division: with 2000 covered pixels the limit is 20, so at most 19 may differ.
    EXPECT_LT(differing, covered / 100) << differing << " of " << covered << " covered pixels";
}

// Far off the eyes, hooves and then ears go; near the camera every part is drawn.
TEST(ModelRig, FarRigsDrawFewerPartsAndNearOnesAll) {
    RigScene s;
    ASSERT_NE(s.renderer, nullptr);
    s.world.createObject("Main Camera").addComponent<Camera>();
    GameObject& deer = s.animal("deer", "deer", "Idle");
    ModelRig& rig = *deer.getComponent<ModelRig>();
    const std::shared_ptr<const RigLayout> layout = s.models.rig("deer", nullptr);
    ASSERT_GE(layout->levels.size(), 2u);
    // Starting values that any first result satisfies; from then on each distance is held against
    // the one before it.
    int lastLevel = -1;
    int lastTriangles = 1 << 30;
    for (const float distance : {3.0f, 60.0f, 150.0f, 400.0f}) {
        deer.transform().setPosition({0.0f, 0.0f, distance});
        s.world.step(0.1f);
        s.render->render();
        // Going away, the level may stay or get coarser but never finer, and the triangle count
        // may not rise.
        EXPECT_GE(rig.drawnLevel(), lastLevel) << distance;
        EXPECT_LE(s.renderer->stats().triangles, lastTriangles) << distance;
        lastLevel = rig.drawnLevel();
        lastTriangles = s.renderer->stats().triangles;
        // Beyond full detail the shadow is cast by the coarsest level, on the same bones.
        const auto& items = s.render->frame().items;
        const MeshId coarsest = s.render->meshes().gpu(layout->levels.back().mesh);
        ASSERT_FALSE(items.empty());
        // The shadow caster is the last item. At level 0 it is not the coarsest mesh; at any
        // higher level it must be, and it shares its first bone with the first item, so no second
        // set of bones is needed.
        const DrawItem& caster = items.back();
        EXPECT_TRUE(caster.castShadows) << distance;
        EXPECT_EQ(caster.mesh == coarsest, rig.drawnLevel() > 0) << distance;
        EXPECT_EQ(caster.firstBone, items.front().firstBone);
        if (distance == 3.0f) {
            EXPECT_EQ(rig.drawnLevel(), 0);
        }
    }
    // The farthest distance must reach the last level; otherwise the loop could pass without ever
    // trying it.
    EXPECT_EQ(lastLevel, static_cast<int>(layout->levels.size()) - 1);
}

TEST(ModelRig, SkinsSwapTheFurTextureAndBadIndicesAreRefused) {
    RigScene s;
    ASSERT_NE(s.renderer, nullptr);
    GameObject& cat = s.animal("snow_leopard", "big_cat", "Idle", 0);
    ModelRig& rig = *cat.getComponent<ModelRig>();
    // Valid skins are 0 to 2, which makes 3 the first index to be refused below.
    EXPECT_EQ(rig.skinCount(), 3);
    // Steps once and gathers the distinct textures in the frame. Items that share a texture count
    // once, and 0 means the item has none.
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
    // A refused index is logged and leaves the earlier skin in place.
    rig.setSkin(3);
    EXPECT_TRUE(logs.contains("skin 3 of 3 does not exist"));
    EXPECT_EQ(rig.skin(), 2);

    GameObject& ghost = s.world.createObject("ghost");
    ghost.setActive(false);
    ghost.addComponent<ModelRig>().model_ = "unicorn";
    // Activation alone reports the missing model, with no step needed, and leaves a rig without
    // parts.
    ghost.setActive(true);
    EXPECT_TRUE(logs.contains("ModelRig: no model 'unicorn'"));
    EXPECT_EQ(ghost.getComponent<ModelRig>()->partCount(), 0u);
}

} // namespace
} // namespace engine
