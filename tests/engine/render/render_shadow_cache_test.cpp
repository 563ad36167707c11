// The sun's shadow after a change between two frames: the static casters' depth is kept across
// frames, so every change that moves a shadow must show in the next frame, never the old one.
#include "engine/render/camera_math.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/generate/mesh_data.h"
#include "engine/render/generate/primitives.h"
#include "engine/render/renderer.h"
#include "support/offscreen_window.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace engine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

Mat4 at(const Vec3& p) {
    return glm::translate(Mat4{1.0f}, p);
}

// A box one metre wide hangs 4 m over a wide field, the camera looks straight down from 20 m and
// the sun shines along +X and down, so a box's shadow lies 4 m along +X from the spot under it.
class RenderShadowCache : public test_support::OffscreenWindowTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        OffscreenWindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        renderer_->setShadowMapSize(1024);
        ground_ = renderer_->createMesh(makePlane(400, 60));
        box_ = renderer_->createMesh(makeBox({1, 1, 1}));
        MeshData rigged = makeBox({1, 1, 1});
        rigged.bones.assign(rigged.vertexCount(), VertexBone{});
        rigged_ = renderer_->createMesh(rigged);
        frame_.environment = Environment::day();
        frame_.environment.fog = false;
        frame_.environment.sunDirection = glm::normalize(Vec3{1, -1, 0});
        frame_.environment.shadowStrength = 1.0f;
        frame_.cameras.push_back(cameraOver({0, 0, 0}));
        frame_.items.push_back(DrawItem{ground_, Material{}, Mat4{1.0f}});
    }
    void TearDown() override {
        for (InstanceBufferId b : buffers_) {
            renderer_->destroyInstanceBuffer(b);
        }
        for (MeshId m : {ground_, box_, rigged_}) {
            renderer_->destroyMesh(m);
        }
    }

    static CameraView cameraOver(const Vec3& spot) {
        CameraView cam;
        cam.position = spot + Vec3{0, 20, 0.01f};
        cam.rotation = eulerDegrees({90, 0, 0});
        return cam;
    }
    void addBox(const Vec3& centre) {
        frame_.items.push_back(DrawItem{box_, Material{{1, 0, 0, 1}}, at(centre)});
    }
    // A rigged box: its one bone places it, its model matrix only its bounds.
    void addRigged(const Vec3& centre) {
        frame_.items.push_back(DrawItem{rigged_, Material{{1, 0, 0, 1}}, at(centre), 0, true,
                                        static_cast<std::uint32_t>(frame_.bones.size())});
        frame_.bones.push_back(at(centre));
    }
    void addPropBuffer(const Vec3& centre) {
        buffers_.push_back(renderer_->createInstanceBuffer(box_, {at(centre)}));
        InstanceBatch batch;
        batch.mesh = box_;
        batch.material.colour = {1, 0, 0, 1};
        batch.buffer = buffers_.back();
        frame_.batches.push_back(batch);
    }

    // Enough like frames for casters that stand still to count as static.
    void settle() {
        for (int i = 0; i < 40; ++i) {
            draw();
        }
    }
    ImageData draw() {
        renderer_->render(frame_);
        return renderer_->readPixels();
    }
    // The ground's green at a world spot, against the same ground in full sun.
    float shadeAt(const ImageData& image, const Vec3& world) const {
        const CameraView& cam = frame_.cameras[0];
        const Vec3 s = worldToScreenPoint(cam, world, {kWidth, kHeight});
        const float g = image.get(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)).g;
        const Vec3 openSpot{cam.position.x - 15.0f, 0.0f, cam.position.z - 9.0f};
        const Vec3 open = worldToScreenPoint(cam, openSpot, {kWidth, kHeight});
        return g / image.get(static_cast<int>(open.x), kHeight - 1 - static_cast<int>(open.y)).g;
    }

    Frame frame_;
    MeshId ground_ = 0, box_ = 0, rigged_ = 0;
    std::vector<InstanceBufferId> buffers_;
};

// The fixture with its helpers open to the table of changes.
class ShadowAfterChange;
struct Change {
    const char* what;
    std::function<void(ShadowAfterChange&)> before; // the first frames' casters
    std::function<void(ShadowAfterChange&)> change;
    std::vector<Vec3> shadowed; // spots on the ground in the frame after the change
    std::vector<Vec3> lit;
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.what;
}

class ShadowAfterChange : public RenderShadowCache, public ::testing::WithParamInterface<Change> {
public:
    using RenderShadowCache::addBox;
    using RenderShadowCache::addPropBuffer;
    using RenderShadowCache::addRigged;
    using RenderShadowCache::box_;
    using RenderShadowCache::buffers_;
    using RenderShadowCache::cameraOver;
    using RenderShadowCache::frame_;
    Renderer& renderer() { return *renderer_; }
};

TEST_P(ShadowAfterChange, ShowsInTheNextFrame) {
    const Change& c = GetParam();
    c.before(*this);
    settle();
    c.change(*this);
    const ImageData image = draw();
    for (const Vec3& spot : c.shadowed) {
        EXPECT_LT(shadeAt(image, spot), 0.7f) << "no shadow at " << spot.x << "," << spot.z;
    }
    for (const Vec3& spot : c.lit) {
        EXPECT_GT(shadeAt(image, spot), 0.95f) << "stale shadow at " << spot.x << "," << spot.z;
    }
}

void boxAtOrigin(ShadowAfterChange& t) {
    t.addBox({0, 4, 0});
}
void boxAndRigged(ShadowAfterChange& t) {
    t.addBox({0, 4, 0});
    t.addRigged({-6, 4, 5});
}
void nothing(ShadowAfterChange&) {}

const Change kChanges[] = {
    {"nothing", boxAtOrigin, nothing, {{4, 0, 0}}, {{-4, 0, 0}}},
    {"box_moves",
     boxAtOrigin,
     [](ShadowAfterChange& t) {
         t.frame_.items[1].model = at({-6, 4, 5});
     },
     {{-2, 0, 5}},
     {{4, 0, 0}}},
    {"box_goes",
     boxAtOrigin,
     [](ShadowAfterChange& t) { t.frame_.items.pop_back(); },
     {},
     {{4, 0, 0}}},
    {"box_comes",
     nothing,
     [](ShadowAfterChange& t) {
         t.addBox({-6, 4, 5});
     },
     {{-2, 0, 5}},
     {{4, 0, 0}}},
    {"camera_jumps",
     [](ShadowAfterChange& t) {
         t.addBox({0, 4, 0});
         t.addBox({120, 4, 0});
     },
     [](ShadowAfterChange& t) {
         t.frame_.cameras[0] = t.cameraOver({120, 0, 0});
     },
     {{124, 0, 0}},
     {{128, 0, 0}}},
    {"sun_turns",
     boxAtOrigin,
     [](ShadowAfterChange& t) {
         t.frame_.environment.sunDirection = glm::normalize(Vec3{-1, -1, 0});
     },
     {{-4, 0, 0}},
     {{4, 0, 0}}},
    {"map_resized",
     boxAtOrigin,
     [](ShadowAfterChange& t) { t.renderer().setShadowMapSize(512); },
     {{4, 0, 0}},
     {{-4, 0, 0}}},
    // A bar 7 m long made under the freed id: its shadow reaches past the old box's.
    {"mesh_replaced",
     boxAtOrigin,
     [](ShadowAfterChange& t) {
         t.renderer().destroyMesh(t.box_);
         t.box_ = t.renderer().createMesh(makeBox({7, 1, 1}));
         t.frame_.items[1].mesh = t.box_;
     },
     {{5.5f, 0, 0}, {7, 0, 0}},
     {{-6, 0, 0}}},
    {"prop_buffer_rebuilt",
     [](ShadowAfterChange& t) {
         t.addPropBuffer({0, 4, 0});
     },
     [](ShadowAfterChange& t) {
         t.renderer().destroyInstanceBuffer(t.buffers_.back());
         t.buffers_.pop_back();
         t.frame_.batches.clear();
         t.addPropBuffer({-6, 4, 5});
     },
     {{-2, 0, 5}},
     {{4, 0, 0}}},
    {"rigged_walks_past_a_still_box",
     boxAndRigged,
     [](ShadowAfterChange& t) {
         t.frame_.items[2].model = at({-6, 4, -5});
         t.frame_.bones[0] = at({-6, 4, -5});
     },
     {{4, 0, 0}, {-2, 0, -5}},
     {{-2, 0, 5}}},
    {"last_rigged_goes",
     boxAndRigged,
     [](ShadowAfterChange& t) {
         t.frame_.items.pop_back();
         t.frame_.bones.clear();
     },
     {{4, 0, 0}},
     {{-2, 0, 5}}},
};

INSTANTIATE_TEST_SUITE_P(Changes, ShadowAfterChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.what); });

// Once the casters that stand still have settled, a frame draws only what moves into the sun's
// depth; an unrigged box carried along every frame counts as moving, and settles when put down.
TEST_F(RenderShadowCache, OnlyMovingCastersAreDrawnEveryFrame) {
    addBox({0, 4, 0});
    addRigged({-6, 4, 5});
    addBox({6, 4, -5});
    draw();
    const RenderStats first = renderer_->stats();
    EXPECT_EQ(first.shadowDrawCalls, 3); // the ground, the boxes, the rigged box
    for (int i = 0; i < 40; ++i) {
        const ImageData image = draw();
        EXPECT_LT(shadeAt(image, {10, 0, -5}), 0.7f) << "frame " << i;
    }
    EXPECT_EQ(renderer_->stats().shadowDrawCalls, 1);
    EXPECT_EQ(renderer_->stats().shadowCasters, first.shadowCasters);

    for (int i = 0; i < 40; ++i) {
        const float z = -4.75f + 0.25f * static_cast<float>(i);
        frame_.items[3].model = at({6, 4, z});
        const ImageData image = draw();
        ASSERT_LT(shadeAt(image, {10, 0, z}), 0.7f) << "frame " << i;
        ASSERT_GT(shadeAt(image, {10, 0, z - 2.0f}), 0.95f) << "frame " << i;
        // The first step takes the boxes out of the static depth, which is drawn again once.
        EXPECT_EQ(renderer_->stats().shadowDrawCalls, i == 0 ? 3 : 2) << "frame " << i;
    }
    settle();
    EXPECT_EQ(renderer_->stats().shadowDrawCalls, 1);
    EXPECT_LT(shadeAt(draw(), {10, 0, 5}), 0.7f);
}

} // namespace
} // namespace engine
