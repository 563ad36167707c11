#pragma once

// Internals shared by the renderer's resource and frame code; not for other modules.

#include "engine/render/renderer.h"
#include "engine/render/shader.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <epoxy/gl.h>
#include <vector>

namespace engine {

// Vertex attribute of a rigged mesh's VertexBone (0-3 are the vertex, 4-7 the instance matrix).
constexpr GLuint kBoneAttribute = 8;
// Texture unit of the frame's bones (0 is the material's texture, 1 the static shadow map).
constexpr int kBoneUnit = 2;
// Texture unit of the moving casters' shadow map.
constexpr int kMovingShadowUnit = 3;

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLuint bones = 0; // a rigged mesh's VertexBone per vertex; 0 for the others
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    Vec4 sphere{0.0f}; // centre, radius in mesh space
    bool live = false;
};

struct GpuTexture {
    GLuint name = 0;
    glm::ivec2 size{0, 0};
    TextureOptions options;
    bool live = false;
};

struct GpuInstances {
    GLuint buffer = 0;
    GLsizei count = 0;
    MeshId mesh = 0;
    Vec4 sphere{0.0f}; // world space, around every instance
    bool live = false;
};

// One instanced draw: `count` matrices from `buffer` starting at `first`.
struct DrawCall {
    MeshId mesh = 0;
    const Material* material = nullptr;
    GLuint buffer = 0;
    std::size_t first = 0;
    GLsizei count = 0;
    float distance = 0.0f; // for sorting blended draws
};

// An item's place in the sort: mesh id, then material number, then its index.
struct SortKey {
    MeshId mesh = 0;
    std::uint32_t material = 0;
    std::uint32_t item = 0;
};

// One frame item as the passes see it.
struct SortedItem {
    Vec4 sphere{0.0f};      // world space
    std::uint64_t key = 0;  // mesh id above, material number below
    std::uint32_t item = 0; // index into the frame's items
    LayerMask layer = 0;    // the item's layer as a mask bit
    bool castShadows = true;
    bool shadowOnly = false;
    bool transparent = false;
};

struct CameraPass {
    const CameraView* camera = nullptr;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    std::vector<DrawCall> opaque;
    std::vector<DrawCall> beyondSun; // opaque draws wholly off the sun's map
    std::vector<DrawCall> blended;
};

// What the passes of one frame share, worked out (and uploaded) before any of them draws.
struct FramePlan {
    const Frame* frame = nullptr;
    glm::ivec2 size{0, 0}; // drawable pixels
    Vec3 sunDirection{0.0f, -1.0f, 0.0f};
    Mat4 sunViewProjection{1.0f};
    float shadowTexel = 0.0f; // world size of a shadow-map texel
    bool shadows = false;
    Vec3 fog{0.0f};      // start, end, on
    Vec3 sunLight{0.0f}; // colour times intensity
    // Where each particle and line batch starts in its uploaded buffer.
    std::vector<std::size_t> particleFirst;
    std::vector<std::size_t> lineFirst;
    // What the static casters' depth is drawn from, and whether the moving casters' map has any.
    std::uint64_t staticShadowKey = 0;
    bool movingShadows = false;
    Vec4 shadowArea{0.0f, 0.0f, 1.0f, 1.0f}; // of the shadow map, the part shadows fall in
};

struct Renderer::Impl {
    bool gles = false;
    // A software GL (llvmpipe) bins a whole pass in memory before drawing any of it, tens of
    // megabytes for a valley; handed over every this many triangles it holds a few parts at a
    // time and starts drawing sooner. 0 on hardware, where a flush mid-pass costs tilers dearly.
    int flushTriangles = 0;
    int trianglesSinceFlush = 0;
    std::deque<GLsync> inFlight; // fences after the parts handed over, oldest first
    std::vector<GpuMesh> meshes; // id - 1
    std::vector<GpuTexture> textures;
    std::vector<GpuInstances> instances;
    GLuint white = 0;

    ShaderProgram lit;
    ShaderProgram depth;
    ShaderProgram sky;
    ShaderProgram particle;
    ShaderProgram line;
    ShaderProgram overlay;

    GLuint emptyVao = 0;
    GLuint streamBuffer = 0; // per-frame instance matrices
    std::size_t streamCapacity = 0;
    GLuint particleVao = 0;
    GLuint particleBuffer = 0;
    std::size_t particleCapacity = 0;
    GLuint lineVao = 0;
    GLuint lineBuffer = 0;
    std::size_t lineCapacity = 0;
    GLuint overlayVao = 0;
    GLuint overlayBuffer = 0;
    std::size_t overlayCapacity = 0;
    GLuint presentVao = 0;
    GLuint presentBuffer = 0;

    GLuint targetFbo = 0;
    GLuint targetColour = 0;
    GLuint targetDepth = 0;
    glm::ivec2 targetSize{0, 0};

    // The frame's bones, three texels (the rows of an affine matrix) each, kBonesPerRow a row.
    static constexpr int kBonesPerRow = 256;
    GLuint boneTexture = 0;
    int boneRows = 0;
    std::vector<Vec4> boneTexels;

    GLuint shadowFbo = 0;
    GLuint shadowMap = 0;
    int shadowSize = 1024;
    int shadowAllocated = 0;
    // The sun's box moves in steps of its radius over this many, and its map has the margin
    // that takes so that a texel stays the size `shadowSize` gives.
    static constexpr int kShadowSnapSteps = 4;
    int shadowPixels() const {
        return shadowSize * (2 * kShadowSnapSteps + 1) / (2 * kShadowSnapSteps);
    }
    // The depth of what stands still (terrain, trees, rocks, props), kept while the key it was
    // drawn from holds; what moves goes into `shadowMap` every frame, and the lit pass reads
    // both. Keeping the static map out of the frame's drawing also spares the wait for it.
    GLuint staticShadowFbo = 0;
    GLuint staticShadowMap = 0;
    std::uint64_t staticShadowKey = 0; // 0: not drawn
    // Bumped when a mesh or instance buffer goes: a new one may take its id.
    std::uint64_t resourceGeneration = 0;

    // Scratch kept between frames to avoid reallocating.
    std::vector<Mat4> stream;
    std::vector<CameraPass> passes;
    std::vector<DrawCall> shadowCalls;       // static casters
    std::vector<DrawCall> movingShadowCalls; // rigged ones and any that moved lately
    // Per mesh id, its shadow draw of loose items (not instance batches) as last seen: a hash of
    // the matrices and for how many frames in a row it has not changed. Until it has settled it
    // is drawn with the moving casters, so that a carried or animated object does not redraw the
    // static depth every frame.
    struct CasterMotion {
        std::uint64_t hash = 0;
        int stillFrames = 0;
    };
    static constexpr int kSettleFrames = 30;
    std::vector<CasterMotion> casterMotion;
    // Per frame: what the passes need of each drawable item, sorted by mesh and material (their
    // matrices lead the stream in the same order), and the sort's scratch.
    std::vector<SortedItem> entries;
    std::vector<SortKey> sortKeys;
    std::vector<SortKey> sortScratch;
    std::vector<std::uint32_t> sortCounts;
    std::vector<const Material*> knownMaterials;

    const GpuMesh* mesh(MeshId id) const {
        return id > 0 && id <= meshes.size() && meshes[id - 1].live ? &meshes[id - 1] : nullptr;
    }
    GLuint texture(TextureId id) const {
        return id > 0 && id <= textures.size() && textures[id - 1].live ? textures[id - 1].name
                                                                        : white;
    }
    const GpuInstances* instanceBuffer(InstanceBufferId id) const {
        return id > 0 && id <= instances.size() && instances[id - 1].live ? &instances[id - 1]
                                                                          : nullptr;
    }

    // The frame, in the order render() runs it: the plan, the sun's shadow, then per camera
    // (lowest depth first) sky, lit, blended, particles and lines, and the overlay on top.
    FramePlan planFrame(const Frame& frame, const glm::ivec2& size, RenderStats& stats);
    void shadowPass(const FramePlan& plan, RenderStats& stats);
    void clearTarget(const FramePlan& plan);
    // False when the camera's viewport covers no pixel.
    bool beginCamera(const FramePlan& plan, const CameraPass& camera);
    void skyPass(const FramePlan& plan, const CameraPass& camera, RenderStats& stats);
    void litPass(const FramePlan& plan, const CameraPass& camera, RenderStats& stats);
    void blendedPass(const CameraPass& camera, RenderStats& stats);
    void particlePass(const FramePlan& plan, const CameraPass& camera, RenderStats& stats);
    void linePass(const FramePlan& plan, const CameraPass& camera, RenderStats& stats);
    void overlayPass(const FramePlan& plan, RenderStats& stats);
    void uploadBones(const Frame& frame);
    void bindBones(ShaderProgram& program) const;
    void drawCalls(ShaderProgram& program, const std::vector<DrawCall>& calls, bool materials,
                   RenderStats& stats);

    bool buildShaders();
    // Builds the next scene program not tried yet; false when all were.
    bool buildNextSceneShader();
    // Builds what is left; false (logged once) when one of them failed.
    bool sceneShadersReady();
    std::size_t sceneShadersTried = 0;
    bool sceneShadersFailed = false;
    bool sceneShadersReported = false;
    static void makeOverlayArray(GLuint& vao, GLuint& buffer);
    void showTarget(const glm::ivec2& size);
    void drew(int triangles);
    void ensureTarget(const glm::ivec2& size);
    void ensureShadowMap();
    std::uint64_t staticShadowKeyOf(const FramePlan& plan) const;
    void bindInstances(const GpuMesh& mesh, GLuint buffer, std::size_t first) const;
    static void uploadStream(GLuint buffer, std::size_t& capacity, const void* data,
                             std::size_t bytes);
};

inline LayerMask layerBit(int layer) {
    return 1u << (static_cast<unsigned>(layer) & 31u);
}

// Sphere around a mesh's sphere moved by a model matrix (the radius grows with the largest scale).
// Inline: the frame planning runs it for every item.
inline Vec4 transformSphere(const Vec4& sphere, const Mat4& model) {
    const Vec3 centre{model * Vec4{Vec3{sphere}, 1.0f}};
    const float scale = std::sqrt(std::max({glm::dot(Vec3{model[0]}, Vec3{model[0]}),
                                            glm::dot(Vec3{model[1]}, Vec3{model[1]}),
                                            glm::dot(Vec3{model[2]}, Vec3{model[2]})}));
    return Vec4{centre, sphere.w * scale};
}

} // namespace engine
