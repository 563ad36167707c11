/*
 * Packs normals, colours and whole meshes into the vertex format and checks what survives: normals
 * and colours within rounding, positions and uvs bit for bit.
 */
#include "engine/render/generate/primitives.h"
#include "engine/render/vertex_format.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace engine {
namespace {

TEST(VertexFormat, NormalsComeBackWithinATenBitStep) {
    // A signed ten-bit number reaches 511, so neighbouring values lie 1/511 apart and rounding to
    // the nearest misses by half a step at most. Half a step on all three axes is about 0.0017, or
    // 0.1 degrees, inside the 0.2 allowed below.
    const float step = 1.0f / 511.0f;
    for (const Vec3& n : {Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1},
                          glm::normalize(Vec3{1, 1, 1}), glm::normalize(Vec3{-0.3f, 0.9f, -0.2f}),
                          glm::normalize(Vec3{0.01f, -1.0f, 0.02f})}) {
        const Vec3 back = unpackNormal(packNormal(n));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(back[k], n[k], step * 0.5f + 1e-6f) << n.x << "," << n.y << "," << n.z;
        }
        // The shader renormalizes: the direction is off by a small fraction of a degree.
        EXPECT_GT(glm::dot(glm::normalize(back), n), std::cos(glm::radians(0.2f)));
    }
    // Out of range and NaN land on the nearest legal value, never on a wrapped bit pattern.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(unpackNormal(packNormal({2.0f, -3.0f, nan})), Vec3(1.0f, -1.0f, 0.0f));
    // The top two bits hold w, above three fields of ten bits.
    EXPECT_EQ(packNormal({0, 0, 0}) >> 30, 0u) << "w stays zero";
}

TEST(VertexFormat, ColoursRoundToBytesAndClamp) {
    struct Case {
        float in;
        int out;
    };
    // 0.5 gives 127.5 and 0.25 gives 63.75, so cutting off the fraction instead of rounding would
    // yield 127 and 63 and fail.
    for (const Case c :
         {Case{0.0f, 0}, Case{1.0f, 255}, Case{0.5f, 128}, Case{0.25f, 64}, Case{-0.5f, 0},
          Case{1.02f, 255}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        EXPECT_EQ(packUnorm8(c.in), c.out) << c.in;
    }
}

TEST(VertexFormat, PackedMeshKeepsPositionsAndUvsExactly) {
    MeshData m = makeBox(Vec3{2.0f, 1.0f, 3.0f});
    // Times 255, 0.2 is 51 and 0.6 is 153, the bytes expected below.
    m.setColour({0.2f, 0.4f, 0.6f, 1.0f});
    m.uvs[1] = {37.5f, -12.25f}; // terrain uvs run well past one
    const std::vector<PackedVertex> packed = packVertices(m);
    ASSERT_EQ(packed.size(), m.vertexCount());
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const PackedVertex& v = packed[i];
        EXPECT_EQ(Vec3(v.position[0], v.position[1], v.position[2]), m.positions[i]);
        EXPECT_EQ(Vec2(v.uv[0], v.uv[1]), m.uvs[i]);
        EXPECT_EQ(v.colour[0], 51);
        EXPECT_EQ(v.colour[2], 153);
        EXPECT_EQ(v.colour[3], 255);
        EXPECT_GT(glm::dot(unpackNormal(v.normal), m.normals[i]), 0.999f);
    }
}

} // namespace
} // namespace engine
