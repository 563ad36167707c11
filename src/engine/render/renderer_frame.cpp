#include "engine/core/log.h"
#include "engine/render/camera_math.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// Adds `call` to a recent call that draws the copies just before it in the same buffer with the
// same mesh and material; false when there is none. Props hand out their cells in buffer order,
// one mesh or another, so the last few calls are enough to look at.
bool extendNeighbour(std::vector<DrawCall>& calls, const DrawCall& call) {
    constexpr std::size_t kLookBack = 8;
    const std::size_t n = calls.size();
    for (std::size_t i = n; i > 0 && i + kLookBack > n; --i) {
        DrawCall& c = calls[i - 1];
        if (c.buffer == call.buffer && c.mesh == call.mesh &&
            c.first + static_cast<std::size_t>(c.count) == call.first &&
            (c.material == call.material || *c.material == *call.material)) {
            c.count += call.count;
            c.distance = std::max(c.distance, call.distance);
            return true;
        }
    }
    return false;
}

// Folds 32-bit words into a 64-bit hash (FNV-1a by word).
struct KeyHash {
    std::uint64_t h = 1469598103934665603ull;
    void add(std::uint32_t word) { h = (h ^ word) * 1099511628211ull; }
    void add(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
            std::uint32_t w;
            std::memcpy(&w, p + i, 4);
            add(w);
        }
    }
};

// What one pass (a camera, or the sun's shadow) sees, as instanced draw calls.
struct Collector {
    Renderer::Impl& g;
    const Frame& frame;
    RenderStats& stats;

    // Sorts the frame's items once by mesh, then material, into a compact list with each one's
    // world sphere, and puts their matrices at the start of the stream in that order. The passes
    // then only read that list: a run of one mesh (and, when lit, one material) that a pass sees
    // whole is drawn straight from the sorted matrices; only runs with gaps copy theirs.
    // Items without a live mesh are left out: no pass could draw them.
    void prepareItems() {
        const std::size_t n = frame.items.size();
        g.sortKeys.clear();
        // Materials numbered by first appearance; renderers hand out runs of the same few, so the
        // last ones found are tried first.
        std::vector<const Material*>& known = g.knownMaterials;
        known.clear();
        std::uint32_t recent[2] = {0, 0};
        auto materialId = [&](const Material& m) -> std::uint32_t {
            for (std::uint32_t r : recent) {
                if (r < known.size() && *known[r] == m) {
                    return r;
                }
            }
            std::uint32_t id = 0;
            while (id < known.size() && !(*known[id] == m)) {
                ++id;
            }
            if (id == known.size()) {
                known.push_back(&m);
            }
            recent[1] = recent[0];
            recent[0] = id;
            return id;
        };
        for (std::size_t i = 0; i < n; ++i) {
            const DrawItem& item = frame.items[i];
            if (g.mesh(item.mesh) != nullptr) {
                g.sortKeys.push_back(
                    {item.mesh, materialId(item.material), static_cast<std::uint32_t>(i)});
            }
        }
        // By key with equal keys in item order, so a frame sorts the same way every time: two
        // stable counting passes (material number, then mesh id) instead of a comparison sort.
        // The keys travel with their item numbers, so neither pass jumps through memory to read.
        countingSort(g.sortKeys, g.sortScratch, known.size(),
                     [](const SortKey& k) { return k.material; });
        countingSort(g.sortScratch, g.sortKeys, g.meshes.size() + 1,
                     [](const SortKey& k) { return k.mesh; });
        const std::size_t m = g.sortKeys.size();
        g.entries.resize(m);
        g.stream.resize(m);
        for (std::size_t p = 0; p < m; ++p) {
            const SortKey& k = g.sortKeys[p];
            const DrawItem& item = frame.items[k.item];
            SortedItem& e = g.entries[p];
            e.sphere = transformSphere(g.mesh(item.mesh)->sphere, item.model);
            e.key = static_cast<std::uint64_t>(k.mesh) << 32 | k.material;
            e.item = k.item;
            e.layer = layerBit(item.layer);
            e.castShadows = item.castShadows;
            e.shadowOnly = item.shadowOnly;
            e.transparent = item.material.transparent;
            g.stream[p] = item.model;
            if (g.mesh(item.mesh)->bones != 0) {
                g.stream[p][0][3] = static_cast<float>(item.firstBone);
            }
        }
    }

    // Whether a shadow draw of loose items belongs with the moving casters: rigged, or its
    // matrices changed within the last kSettleFrames frames.
    bool stillMoving(const DrawCall& call) {
        if (g.mesh(call.mesh)->bones != 0) {
            return true;
        }
        if (g.casterMotion.size() <= call.mesh) {
            g.casterMotion.resize(call.mesh + 1);
        }
        KeyHash hash;
        hash.add(g.stream.data() + call.first, static_cast<std::size_t>(call.count) * sizeof(Mat4));
        Renderer::Impl::CasterMotion& motion = g.casterMotion[call.mesh];
        if (motion.hash != hash.h) {
            motion = {hash.h, 0};
        } else if (motion.stillFrames < Renderer::Impl::kSettleFrames) {
            ++motion.stillFrames;
        }
        return motion.stillFrames < Renderer::Impl::kSettleFrames;
    }

    // Stable: `out` holds `in` ordered by bucketOf, ties in the order they came.
    template <class BucketOf>
    void countingSort(const std::vector<SortKey>& in, std::vector<SortKey>& out,
                      std::size_t buckets, BucketOf bucketOf) {
        g.sortCounts.assign(buckets + 1, 0);
        for (const SortKey& k : in) {
            ++g.sortCounts[bucketOf(k) + 1];
        }
        for (std::size_t b = 1; b <= buckets; ++b) {
            g.sortCounts[b] += g.sortCounts[b - 1];
        }
        out.resize(in.size());
        for (const SortKey& k : in) {
            out[g.sortCounts[bucketOf(k)]++] = k;
        }
    }

    // Eyes, claws and teeth: their shadows are lost in the body's.
    static constexpr float kLeastCaster = 0.12f;

    // Small things (animals, props) standing too far from the shadowed ground to cast onto it;
    // big ones (terrain, peaks) always may.
    static bool outOfReach(const Vec4& sphere, const Vec3& centre, float reach) {
        constexpr float kSmall = 20.0f;
        return reach > 0.0f && sphere.w < kSmall &&
               glm::length(Vec2{sphere.x - centre.x, sphere.z - centre.z}) > reach + sphere.w;
    }

    // For the shadow pass, `eye` is the centre of the shadowed part of the view and `reach` how
    // far round it (on the ground) props may stand and still cast into it.
    // With `moving`, rigged meshes' draws go there instead of `opaque`. For a camera,
    // `beyondSun` (when given) takes the opaque draws that `sun` finds wholly off the sun's map.
    void collect(const Frustum& frustum, LayerMask mask, bool shadowPass, const Vec3& eye,
                 std::vector<DrawCall>& opaque, std::vector<DrawCall>* blended, float reach = 0.0f,
                 std::vector<DrawCall>* moving = nullptr,
                 std::vector<DrawCall>* beyondSun = nullptr, const SunMapBounds& sun = {}) {
        const bool lit = !shadowPass;
        const auto opaqueFor = [&](bool off) -> std::vector<DrawCall>& {
            return off && beyondSun != nullptr ? *beyondSun : opaque;
        };
        // One run: the shadow pass draws a mesh at once whatever its materials.
        const auto runOf = [&](std::size_t at) {
            return lit ? g.entries[at].key : g.entries[at].key >> 32;
        };
        const std::size_t m = g.entries.size();
        std::size_t p = 0;
        while (p < m) {
            const std::uint64_t run = runOf(p);
            DrawCall call{
                static_cast<MeshId>(g.entries[p].key >> 32), nullptr, g.streamBuffer, 0, 0, 0.0f};
            bool copied = false;
            bool off = true;
            for (; p < m && runOf(p) == run; ++p) {
                const SortedItem& e = g.entries[p];
                if ((mask & e.layer) == 0 ||
                    (shadowPass && (!e.castShadows || e.sphere.w < kLeastCaster)) ||
                    (lit && e.shadowOnly)) {
                    continue;
                }
                if (!frustum.intersectsSphere(Vec3{e.sphere}, e.sphere.w) ||
                    (shadowPass && outOfReach(e.sphere, eye, reach))) {
                    ++stats.culled;
                    continue;
                }
                if (lit && e.transparent && blended != nullptr) {
                    blended->push_back(DrawCall{call.mesh, &frame.items[e.item].material,
                                                g.streamBuffer, p, 1,
                                                glm::distance(eye, Vec3{e.sphere})});
                    continue;
                }
                if (call.count == 0) {
                    call.material = &frame.items[e.item].material;
                    call.first = p;
                } else if (!copied && p != call.first + static_cast<std::size_t>(call.count)) {
                    // A gap: the run's matrices so far move to the end of the stream.
                    const std::size_t from = call.first;
                    call.first = g.stream.size();
                    for (GLsizei k = 0; k < call.count; ++k) {
                        const Mat4 model = g.stream[from + static_cast<std::size_t>(k)];
                        g.stream.push_back(model);
                    }
                    copied = true;
                }
                if (copied) {
                    const Mat4 model = g.stream[p];
                    g.stream.push_back(model);
                }
                off = off && sun.excludes(e.sphere);
                ++call.count;
            }
            if (call.count > 0) {
                if (moving != nullptr && stillMoving(call)) {
                    moving->push_back(call);
                } else {
                    opaqueFor(off).push_back(call);
                }
            }
        }

        for (const InstanceBatch& batch : frame.batches) {
            const MeshId meshId =
                shadowPass && batch.shadowMesh != 0 ? batch.shadowMesh : batch.mesh;
            const GpuMesh* mesh = g.mesh(meshId);
            if (mesh == nullptr || (mask & layerBit(batch.layer)) == 0 ||
                (shadowPass && !batch.castShadows) || (!shadowPass && batch.shadowOnly)) {
                continue;
            }
            const bool blend = !shadowPass && batch.material.transparent && blended != nullptr;
            if (batch.buffer != 0) {
                const GpuInstances* inst = g.instanceBuffer(batch.buffer);
                const bool range = batch.count > 0;
                if (inst == nullptr ||
                    (range && static_cast<std::size_t>(batch.first) + batch.count >
                                  static_cast<std::size_t>(inst->count))) {
                    continue;
                }
                const Vec4& sphere = range ? batch.sphere : inst->sphere;
                if (!frustum.intersectsSphere(Vec3{sphere}, sphere.w) ||
                    (shadowPass && reach > 0.0f &&
                     glm::length(Vec2{sphere.x - eye.x, sphere.z - eye.z}) > reach + sphere.w) ||
                    (!shadowPass && batch.drawDistance > 0.0f &&
                     glm::distance(eye, Vec3{sphere}) - sphere.w > batch.drawDistance)) {
                    ++stats.culled;
                    continue;
                }
                std::vector<DrawCall>& out = blend ? *blended : opaqueFor(sun.excludes(sphere));
                const DrawCall call{meshId,
                                    &batch.material,
                                    inst->buffer,
                                    range ? batch.first : 0,
                                    range ? static_cast<GLsizei>(batch.count) : inst->count,
                                    glm::distance(eye, Vec3{sphere})};
                if (blend || !extendNeighbour(out, call)) {
                    out.push_back(call);
                }
                continue;
            }
            DrawCall call{meshId, &batch.material, g.streamBuffer, g.stream.size(), 0, 0.0f};
            bool off = true;
            for (const Mat4& t : batch.transforms) {
                const Vec4 s = transformSphere(mesh->sphere, t);
                if (!frustum.intersectsSphere(Vec3{s}, s.w)) {
                    ++stats.culled;
                    continue;
                }
                off = off && sun.excludes(s);
                g.stream.push_back(t);
                ++call.count;
                call.distance = std::max(call.distance, glm::distance(eye, Vec3{s}));
            }
            if (call.count > 0) {
                (blend ? *blended : opaqueFor(off)).push_back(call);
            }
        }
    }
};

// The camera whose view gets the shadow map: the biggest shown one, lowest depth on a tie.
const CameraView* shadowCamera(const Frame& frame) {
    const CameraView* best = nullptr;
    float bestArea = 0.0f;
    for (const CameraView& c : frame.cameras) {
        const float area = c.viewport.z * c.viewport.w;
        if (c.shown && area > 0.0f &&
            (best == nullptr || area > bestArea || (area == bestArea && c.depth < best->depth))) {
            best = &c;
            bestArea = area;
        }
    }
    return best;
}

Vec3 sunDirection(const Environment& e) {
    const float len = glm::length(e.sunDirection);
    return len > 1e-5f && std::isfinite(len) ? e.sunDirection / len : Vec3{0.0f, -1.0f, 0.0f};
}

// An orthographic box along the sun around the part of the view that gets shadows. It moves
// in coarse steps (a margin keeps the view inside it in between), so the static casters' depth
// stays valid for many frames; `shadowCentre` and `shadowRadius` give the box's own middle and
// half width. `area` is the part of the map (texture coordinates, min then max) that follows the
// view smoothly: only it is shadowed, so the box's steps never show at the shadows' far edge.
Mat4 sunMatrix(const Environment& env, const CameraView* camera, float aspect, int mapPixels,
               float& texel, Vec3& shadowCentre, float& shadowRadius, Vec4& area) {
    const Vec3 dir = sunDirection(env);
    const float reach = std::clamp(env.shadowDistance, 1.0f, 1000.0f);
    Vec3 centre{0.0f};
    float radius = reach * 0.5f;
    if (camera != nullptr) {
        const Vec3 forward = glm::normalize(camera->rotation) * kForward;
        centre = camera->position + forward * (reach * 0.5f);
        const float hy = camera->orthographic
                             ? camera->orthographicSize
                             : reach * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        const float hx = hy * aspect;
        radius = std::sqrt(reach * reach * 0.25f + hx * hx + hy * hy);
    }
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3{0.0f, 0.0f, 1.0f} : kUp;
    const Mat4 lightView = glm::lookAt(Vec3{0.0f}, dir, up);
    // Along the sun, where depth precision is plenty, in steps of the whole radius.
    const float step = radius / static_cast<float>(Renderer::Impl::kShadowSnapSteps);
    const Vec3 steps{step, step, radius};
    const Vec3 smooth{lightView * Vec4{centre, 1.0f}};
    const Vec3 c = glm::round(smooth / steps) * steps;
    const float half = radius + step * 0.5f;
    const Vec2 from = (Vec2{smooth} - Vec2{c} - radius) / (2.0f * half) + 0.5f;
    area = Vec4{from, from + radius / half};
    const float deep = radius * 1.5f;
    shadowCentre = Vec3{glm::inverse(lightView) * Vec4{c, 1.0f}};
    shadowRadius = half;
    texel = 2.0f * half / static_cast<float>(mapPixels);
    // Casters well behind the box (peaks between the sun and the valley) still count.
    const float behind = deep + 200.0f;
    const Mat4 projection =
        glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -c.z - behind, -c.z + deep);
    return projection * lightView;
}

} // namespace

void Renderer::Impl::uploadStream(GLuint buffer, std::size_t& capacity, const void* data,
                                  std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max<std::size_t>(bytes + bytes / 2, 4096);
    }
    // Orphaning the old storage lets the driver keep drawing from it while we refill.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

void Renderer::Impl::bindInstances(const GpuMesh& m, GLuint buffer, std::size_t first) const {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(first * sizeof(Mat4) + i * sizeof(Vec4)));
    }
}

void Renderer::Impl::ensureTarget(const glm::ivec2& size) {
    if (targetFbo != 0 && size == targetSize) {
        return;
    }
    if (targetFbo == 0) {
        glGenFramebuffers(1, &targetFbo);
        glGenTextures(1, &targetColour);
        glGenRenderbuffers(1, &targetDepth);
    }
    glBindTexture(GL_TEXTURE_2D, targetColour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("Renderer: frame target of " + std::to_string(size.x) + " x " + std::to_string(size.y) +
            " is incomplete");
    }
    targetSize = size;
}

// Everything the static casters' depth depends on: the sun's box, the map, and each static
// draw's mesh and copies (matrices by value where they ride the frame's stream, whose offsets
// move from frame to frame). Never 0, which means "not drawn".
std::uint64_t Renderer::Impl::staticShadowKeyOf(const FramePlan& plan) const {
    KeyHash key;
    key.add(&plan.sunViewProjection, sizeof(Mat4));
    key.add(static_cast<std::uint32_t>(shadowAllocated));
    key.add(&resourceGeneration, sizeof(resourceGeneration));
    for (const DrawCall& c : shadowCalls) {
        key.add(c.mesh);
        key.add(static_cast<std::uint32_t>(c.count));
        if (c.buffer == streamBuffer) {
            key.add(stream.data() + c.first, static_cast<std::size_t>(c.count) * sizeof(Mat4));
        } else {
            key.add(c.buffer);
            key.add(static_cast<std::uint32_t>(c.first));
        }
    }
    return key.h != 0 ? key.h : 1;
}

namespace {

// A depth texture the lit pass can compare against, and a framebuffer drawing into it.
void makeShadowTarget(GLuint& map, GLuint& fbo, int size) {
    if (map == 0) {
        glGenTextures(1, &map);
        glGenFramebuffers(1, &fbo);
    }
    glBindTexture(GL_TEXTURE_2D, map);
    // 16 bits resolve a few millimetres over the sun's box, well inside the normal offset.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("Renderer: shadow map framebuffer is incomplete");
    }
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
}

} // namespace

void Renderer::Impl::ensureShadowMap() {
    const int pixels = shadowPixels();
    if (shadowMap != 0 && shadowAllocated == pixels) {
        return;
    }
    // Cleared, so that a frame without shadows samples "fully lit".
    makeShadowTarget(shadowMap, shadowFbo, pixels);
    makeShadowTarget(staticShadowMap, staticShadowFbo, pixels);
    staticShadowKey = 0;
    shadowAllocated = pixels;
}

void Renderer::render(const Frame& frame) {
    const auto started = std::chrono::steady_clock::now();
    const auto since = [&started] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    };
    stats_ = RenderStats{};
    if (window_.minimised()) {
        return;
    }
    Impl& g = *impl_;
    const glm::ivec2 size = window_.drawableSize();
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    g.ensureTarget(size);
    if (!frame.cameras.empty() && !g.sceneShadersReady()) {
        g.passes.clear();
        FramePlan overlayOnly;
        overlayOnly.frame = &frame;
        overlayOnly.size = size;
        g.overlayPass(overlayOnly, stats_);
        g.showTarget(size);
        return;
    }
    if (!frame.cameras.empty()) {
        // Only what a camera draws samples the sun's depth; a loading screen needs none.
        g.ensureShadowMap();
    }
    targetSize_ = size;

    const FramePlan plan = g.planFrame(frame, size, stats_);
    stats_.planMilliseconds = since();

    g.shadowPass(plan, stats_);
    g.clearTarget(plan);
    for (const CameraPass& camera : g.passes) {
        if (!g.beginCamera(plan, camera)) {
            continue;
        }
        g.skyPass(plan, camera, stats_);
        g.litPass(plan, camera, stats_);
        g.blendedPass(camera, stats_);
        g.particlePass(plan, camera, stats_);
        g.linePass(plan, camera, stats_);
    }
    g.overlayPass(plan, stats_);
    g.showTarget(size);
    glBindVertexArray(0);
    stats_.submitMilliseconds = since();
}

// Plans every pass first so that all instance matrices go up in one upload.
FramePlan Renderer::Impl::planFrame(const Frame& frame, const glm::ivec2& size,
                                    RenderStats& stats) {
    FramePlan plan;
    plan.frame = &frame;
    plan.size = size;
    const Environment& env = frame.environment;
    plan.sunDirection = sunDirection(env);
    Collector collector{*this, frame, stats};
    stream.clear();
    collector.prepareItems();
    shadowCalls.clear();
    movingShadowCalls.clear();

    const CameraView* main = shadowCamera(frame);
    const float mainAspect = main != nullptr ? viewportAspect(main->viewport, size) : 1.0f;
    Vec3 shadowCentre{0.0f};
    float shadowRadius = 0.0f;
    plan.sunViewProjection = sunMatrix(env, main, mainAspect, shadowPixels(), plan.shadowTexel,
                                       shadowCentre, shadowRadius, plan.shadowArea);
    plan.shadows = env.shadows && env.sunIntensity > 0.0f && main != nullptr;
    if (plan.shadows) {
        // Props cast from as far as the tallest tree's shadow reaches under a low sun; the box
        // itself runs far up towards the sun for the peaks, which would take in half a forest.
        constexpr float kPropShadowLength = 15.0f;
        collector.collect(Frustum::fromMatrix(plan.sunViewProjection), kAllLayers, true,
                          shadowCentre, shadowCalls, nullptr, shadowRadius + kPropShadowLength,
                          &movingShadowCalls);
        for (const std::vector<DrawCall>* calls : {&shadowCalls, &movingShadowCalls}) {
            for (const DrawCall& c : *calls) {
                stats.shadowCasters += c.count;
            }
        }
        plan.staticShadowKey = staticShadowKeyOf(plan);
        plan.movingShadows = !movingShadowCalls.empty();
    }
    std::vector<const CameraView*> cameras;
    for (const CameraView& c : frame.cameras) {
        if (c.shown) {
            cameras.push_back(&c);
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const CameraView* a, const CameraView* b) { return a->depth < b->depth; });
    passes.resize(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        CameraPass& pass = passes[i];
        pass.camera = cameras[i];
        pass.view = viewMatrix(*pass.camera);
        pass.projection =
            projectionMatrix(*pass.camera, viewportAspect(pass.camera->viewport, size));
        pass.opaque.clear();
        pass.beyondSun.clear();
        pass.blended.clear();
        collector.collect(Frustum::fromMatrix(pass.projection * pass.view),
                          pass.camera->cullingMask, false, pass.camera->position, pass.opaque,
                          &pass.blended, 0.0f, nullptr, &pass.beyondSun,
                          SunMapBounds{plan.sunViewProjection, plan.shadowTexel * 1.5f});
        std::sort(pass.blended.begin(), pass.blended.end(),
                  [](const DrawCall& a, const DrawCall& b) { return a.distance > b.distance; });
    }
    uploadStream(streamBuffer, streamCapacity, stream.data(), stream.size() * sizeof(Mat4));
    uploadBones(frame);

    // Particles and lines go up once too; each batch remembers where its part starts.
    std::vector<Vec4> particleData;
    for (const ParticleBatch& b : frame.particles) {
        plan.particleFirst.push_back(particleData.size() / 2);
        for (const Particle& p : b.particles) {
            particleData.push_back(Vec4{p.position, p.size});
            particleData.push_back(p.colour);
        }
    }
    uploadStream(particleBuffer, particleCapacity, particleData.data(),
                 particleData.size() * sizeof(Vec4));
    std::vector<float> lineData;
    for (const LineBatch& b : frame.lines) {
        plan.lineFirst.push_back(lineData.size() / 7);
        for (const LineSegment& s : b.segments) {
            lineData.insert(lineData.end(), {s.from.x, s.from.y, s.from.z, s.colour.r, s.colour.g,
                                             s.colour.b, s.colour.a});
            lineData.insert(lineData.end(), {s.to.x, s.to.y, s.to.z, s.colour.r, s.colour.g,
                                             s.colour.b, s.colour.a});
        }
    }
    uploadStream(lineBuffer, lineCapacity, lineData.data(), lineData.size() * sizeof(float));
    plan.fog = Vec3{env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f};
    plan.sunLight = env.sunColour * std::max(env.sunIntensity, 0.0f);
    return plan;
}

void Renderer::Impl::uploadBones(const Frame& frame) {
    const std::size_t count = frame.bones.size();
    if (count == 0) {
        return;
    }
    const int rows = static_cast<int>((count + kBonesPerRow - 1) / kBonesPerRow);
    if (boneTexture == 0) {
        glGenTextures(1, &boneTexture);
    }
    glActiveTexture(GL_TEXTURE0 + kBoneUnit);
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    if (rows > boneRows) {
        // Grown by doubling so that a herd coming into view does not reallocate every frame.
        boneRows = std::max(rows, boneRows * 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBonesPerRow * 3, boneRows, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    boneTexels.resize(static_cast<std::size_t>(rows) * kBonesPerRow * 3);
    for (std::size_t b = 0; b < count; ++b) {
        const Mat4& m = frame.bones[b];
        for (int r = 0; r < 3; ++r) {
            boneTexels[b * 3 + static_cast<std::size_t>(r)] = glm::row(m, r);
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kBonesPerRow * 3, rows, GL_RGBA, GL_FLOAT,
                    boneTexels.data());
    glActiveTexture(GL_TEXTURE0);
}

// The target goes to the window as one textured quad with the overlay's program rather than a
// framebuffer blit, which a software GL compiles a program of its own for on first use (tens
// of milliseconds at start-up).
void Renderer::Impl::showTarget(const glm::ivec2& size) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    overlay.use();
    overlay.set("uSize", Vec2{1.0f});
    overlay.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targetColour);
    glBindVertexArray(presentVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Renderer::finish() {
    glFinish();
}

void Renderer::present() {
    if (!window_.minimised()) {
        window_.swapBuffers();
    }
}

} // namespace engine
