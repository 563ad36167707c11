#pragma once

#include "engine/core/layer_mask.h"
#include "engine/core/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// GPU resources are named by small ids; 0 is "none" (no mesh, the plain white texture).
using MeshId = std::uint32_t;
using TextureId = std::uint32_t;
using InstanceBufferId = std::uint32_t;

struct Material {
    Vec4 colour{1.0f};
    TextureId texture = 0;
    // Unlit surfaces ignore sun and shadows (markers, glowing eyes); fog still applies.
    bool unlit = false;
    // Blended by colour alpha, drawn after the opaque ones from far to near.
    bool transparent = false;
    bool doubleSided = false;
    // Added after lighting, so a surface can glow at night.
    Vec3 emission{0.0f};

    bool operator==(const Material&) const = default;
};

// Bit i of a camera's culling mask shows layer i.
// LayerMask and kAllLayers come from engine/core/layer_mask.h.

struct DrawItem {
    MeshId mesh = 0;
    Material material;
    Mat4 model{1.0f};
    int layer = 0;
    bool castShadows = true;
    // For a rigged mesh (one made with bones): where its bones start in Frame::bones, each the
    // world matrix of a vertex at rest in model space. `model` then only places the bounds.
    std::uint32_t firstBone = 0;
    bool shadowOnly = false; // cast by the shadow pass, not drawn by the cameras
};

// Many copies of one mesh: either transforms sent this frame, or a buffer made once with
// Renderer::createInstanceBuffer (static props), which is then used instead.
struct InstanceBatch {
    MeshId mesh = 0;
    Material material;
    std::vector<Mat4> transforms;
    InstanceBufferId buffer = 0;
    // With a buffer and a count: only copies first .. first + count - 1 of it, lying in `sphere`
    // (world space). Neighbouring ranges of one buffer with one mesh and material are drawn in
    // one call.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    Vec4 sphere{0.0f};
    int layer = 0;
    bool castShadows = true;
    // Cameras farther than this from the batch's bounds skip it (grass, far forest); 0 = always.
    float drawDistance = 0.0f;
    MeshId shadowMesh = 0;   // what the shadow pass draws instead (a simpler mesh); 0: the mesh
    bool shadowOnly = false; // cast by the shadow pass, not drawn by the cameras
};

struct Particle {
    Vec3 position{0.0f};
    float size = 0.1f;
    Vec4 colour{1.0f};
};

// Camera-facing quads, blended, no depth writes. Without a texture each is a soft round dot.
struct ParticleBatch {
    std::vector<Particle> particles;
    TextureId texture = 0;
    bool additive = false;
    int layer = 0;
};

struct LineSegment {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Vec4 colour{1.0f};
};

struct LineBatch {
    std::vector<LineSegment> segments;
    bool depthTest = true;
    int layer = 0;
};

enum class ClearMode { Sky, SolidColour, DepthOnly, Nothing };

struct CameraView {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool orthographic = false;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the vertical extent, metres
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    // Normalised window rectangle x, y, width, height, measured from the bottom-left corner.
    Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    int depth = 0; // drawn in increasing order
    ClearMode clear = ClearMode::Sky;
    Vec4 background{0.2f, 0.3f, 0.4f, 1.0f};
    LayerMask cullingMask = kAllLayers;
    bool shown = true;
};

// Sun, ambient light, fog and sky. Values are linear colours and unitless intensities.
struct Environment {
    Vec3 sunDirection{-0.4f, -0.8f, 0.45f}; // direction the light travels
    Vec3 sunColour{1.0f, 0.95f, 0.85f};
    float sunIntensity = 0.85f;
    bool shadows = true;
    float shadowDistance = 60.0f; // metres of the view that receive shadows
    float shadowStrength = 0.75f;

    Vec3 ambientSky{0.55f, 0.62f, 0.75f};    // ambient from above
    Vec3 ambientGround{0.35f, 0.33f, 0.32f}; // and from below
    float ambientIntensity = 0.45f;

    bool fog = true;
    Vec3 fogColour{0.78f, 0.84f, 0.9f};
    float fogStart = 60.0f;
    float fogEnd = 320.0f;

    Vec3 skyZenith{0.3f, 0.5f, 0.85f};
    Vec3 skyHorizon{0.78f, 0.84f, 0.9f};
    Vec3 skyGround{0.6f, 0.62f, 0.66f};
    float sunDiscSize = 0.02f; // 0 hides the disc (overcast, night without a moon)
    float stars = 0.0f;        // 0..1

    static Environment day();
    static Environment sunset();
    static Environment night();
    // "day", "sunset" or "night"; nullopt for any other name.
    static std::optional<Environment> preset(std::string_view name);
    // Blends every number (t clamped to 0..1); flags come from `b` once t passes one half.
    static Environment lerp(const Environment& a, const Environment& b, float t);
};

} // namespace engine
