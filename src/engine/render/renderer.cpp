/*
 * Owns the life of the renderer's GL objects: create() sets up the shared ones, the create and
 * destroy calls manage meshes, textures and instance buffers, and readPixels() copies the finished
 * picture back. Resources sit in slot vectors inside Impl, and an id is the slot's index plus one,
 * so 0 can mean "none". Destroying a mesh or an instance buffer also moves a generation counter
 * that the cached static shadow depth is keyed on. The scene's shader programs are built one at a
 * time, on request or when first needed. These methods issue GL calls directly, so the window's
 * context must be current on the calling thread.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/generate/mesh_data.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/screenshot.h"
#include "engine/render/shader_sources.h"
#include "engine/render/vertex_format.h"
#include "engine/render/window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// A software GL is handed each pass in parts of this many triangles (a valley frame draws about
// 250k), with at most this many parts queued before the next waits. Smaller parts hold less
// binned data but cost more hand-overs: 4k is about 3 MB below 8k for a few percent of speed.
constexpr int kSoftwarePartTriangles = 4096;
constexpr std::size_t kSoftwarePartsInFlight = 2;

// Acts on whatever texture is bound to GL_TEXTURE_2D, so the caller binds first. Magnification has
// no mipmap filters in GL, which is why only the minifying filter looks at the mipmap option.
void applySampling(const TextureOptions& options) {
    const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const GLint mag = options.smooth ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    // A mipmap filter on a texture whose smaller levels were not uploaded makes it incomplete, and
    // it would not sample its picture; without mipmaps the plain filter stays.
    if (options.mipmaps) {
        min = options.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

bool imageOk(const ImageData& image, const char* what) {
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge unsigned
    // numbers. A 2 x 3 image must bring exactly 2 * 3 * 4 = 24 bytes.
    const std::size_t expected = static_cast<std::size_t>(std::max(image.width, 0)) *
                                 static_cast<std::size_t>(std::max(image.height, 0)) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        log(std::string("Renderer: ") + what + ": image of " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + " with " + std::to_string(image.pixels.size()) +
            " bytes is not RGBA8; ignored");
        return false;
    }
    return true;
}

// Returns an id, not an index: with three slots and the second one dead it gives 2, with all three
// live it appends and gives 4. The slot is not marked live here, so the caller must do that before
// asking again or it gets the same id twice. Appending can move the vector, so take references to
// slots after this call.
template <typename T> std::uint32_t takeSlot(std::vector<T>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].live) {
            return static_cast<std::uint32_t>(i + 1);
        }
    }
    slots.emplace_back();
    return static_cast<std::uint32_t>(slots.size());
}

bool softwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, for instance without a current context; the empty name then
    // matches none of the entries and the answer is false.
    const std::string_view renderer = name != nullptr ? name : "";
    for (const std::string_view software : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (renderer.find(software) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// Called with the triangle count of draws just issued; a threshold of 0 turns the pacing off. With
// a threshold of 4096, draws of 3000 and 2000 triangles add up to 5000 and close a part at the
// second draw. A single bigger draw is not split.
void Renderer::Impl::drew(int triangles) {
    if (flushTriangles <= 0) {
        return;
    }
    trianglesSinceFlush += triangles;
    if (trianglesSinceFlush < flushTriangles) {
        return;
    }
    // The excess is dropped, not carried over: after those 5000 triangles the next part counts
    // from 0, not from 904.
    trianglesSinceFlush = 0;
    // A fence hands the part over like a flush; waiting on the oldest caps the parts in flight,
    // so the driver's memory stays put when its threads fall behind (a busy machine).
    while (!inFlight.empty() && glClientWaitSync(inFlight.front(), 0, 0) != GL_TIMEOUT_EXPIRED) {
        glDeleteSync(inFlight.front());
        inFlight.pop_front();
    }
    // Fences already signalled were removed above, so what is left is still being drawn. With two
    // left, the oldest is waited for, at most 1000000000 ns (one second), and then removed
    // whatever the wait returned, so a stuck driver slows the frame instead of hanging it. The
    // queue therefore holds at most two fences after the push below.
    if (inFlight.size() >= kSoftwarePartsInFlight) {
        glClientWaitSync(inFlight.front(), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(inFlight.front());
        inFlight.pop_front();
    }
    inFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

// The environment is not a list and keeps its values, so settings from the last frame carry over
// until the caller overwrites them.
void Frame::clear() {
    cameras.clear();
    items.clear();
    bones.clear();
    batches.clear();
    particles.clear();
    lines.clear();
    overlay.clear();
}

// Makes no GL calls: the setup that can fail is in create(), which can answer with null. The
// window is kept by reference and has to outlive the renderer.
Renderer::Renderer(Window& window) : window_(window), impl_(std::make_unique<Impl>()) {}

std::unique_ptr<Renderer> Renderer::create(Window& window) {
    std::unique_ptr<Renderer> r(new Renderer(window));
    // Has to come before buildShaders(), which passes this flag on to the program build.
    r->impl_->gles = window.isGles();
    r->impl_->flushTriangles = softwareRenderer() ? kSoftwarePartTriangles : 0;
    if (!r->impl_->buildShaders()) {
        log("Renderer: shaders did not build; no renderer");
        // Returning here destroys r, so the destructor also runs on a renderer whose buffers and
        // textures were never generated.
        return nullptr;
    }
    Impl& g = *r->impl_;
    // One texel of 255 in every channel samples as 1.0, so multiplying a colour by it changes
    // nothing.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    applySampling(TextureOptions{false, true, false});

    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.streamBuffer);

    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleBuffer);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleBuffer);
    // Both attributes advance once per instance: planFrame() writes two Vec4 per particle,
    // position with size and then colour. No pointers are set here because each batch starts at
    // its own place in the buffer, which the plan records.
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &g.lineVao);
    glGenBuffers(1, &g.lineBuffer);
    glBindVertexArray(g.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.lineBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Seven floats, 28 bytes, per line end: position at byte 0, colour at byte 12. planFrame()
    // fills the buffer in this order, so the two must change together.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    Impl::makeOverlayArray(g.overlayVao, g.overlayBuffer);
    // The frame target drawn over the whole window, in overlay units of 1 x 1; the target's
    // first row is the picture's bottom.
    Impl::makeOverlayArray(g.presentVao, g.presentBuffer);
    const Vec4 opaque{1.0f};
    // Two triangles of six vertices, the count showTarget() draws. The top left corner (0, 0)
    // takes v = 1, the target's last row, which turns the picture the right way up.
    const OverlayVertex screen[] = {{{0, 0}, {0, 1}, opaque}, {{1, 0}, {1, 1}, opaque},
                                    {{0, 1}, {0, 0}, opaque}, {{1, 0}, {1, 1}, opaque},
                                    {{1, 1}, {1, 0}, opaque}, {{0, 1}, {0, 0}, opaque}};
    // Fills presentBuffer, which is still bound from the makeOverlayArray() call just above.
    glBufferData(GL_ARRAY_BUFFER, sizeof(screen), screen, GL_STATIC_DRAW);
    glBindVertexArray(0);
    return r;
}

// Needs the GL context still current, so the renderer must go before its window. The destroy calls
// reset slots without shrinking the vectors, which keeps these loops' indices valid, and they skip
// slots that are already dead.
Renderer::~Renderer() {
    Impl& g = *impl_;
    for (GLsync fence : g.inFlight) {
        glDeleteSync(fence);
    }
    for (std::size_t i = 0; i < g.meshes.size(); ++i) {
        destroyMesh(static_cast<MeshId>(i + 1));
    }
    for (std::size_t i = 0; i < g.textures.size(); ++i) {
        destroyTexture(static_cast<TextureId>(i + 1));
    }
    for (std::size_t i = 0; i < g.instances.size(); ++i) {
        destroyInstanceBuffer(static_cast<InstanceBufferId>(i + 1));
    }
    const GLuint buffers[] = {g.streamBuffer, g.particleBuffer, g.lineBuffer, g.overlayBuffer,
                              g.presentBuffer};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {g.emptyVao, g.particleVao, g.lineVao, g.overlayVao, g.presentVao};
    glDeleteVertexArrays(5, arrays);
    // The target, the shadow maps and the bone texture are made on first use, so a renderer that
    // never drew a scene has no names for them; GL ignores a name of 0 in its delete calls.
    const GLuint textures[] = {g.white, g.targetColour, g.shadowMap, g.staticShadowMap,
                               g.boneTexture};
    glDeleteTextures(5, textures);
    glDeleteRenderbuffers(1, &g.targetDepth);
    const GLuint fbos[] = {g.targetFbo, g.shadowFbo, g.staticShadowFbo};
    glDeleteFramebuffers(3, fbos);
}

// Leaves the new array and buffer bound.
void Renderer::Impl::makeOverlayArray(GLuint& vao, GLuint& buffer) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The offsets below are written as float counts: position at 0, texture coordinates at 2
    // floats (byte 8), colour at 4 floats (byte 16), 32 bytes in all. The assert stops the build
    // if the struct's size stops matching.
    static_assert(sizeof(OverlayVertex) == 8 * sizeof(float));
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
    }
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
}

// Only the overlay's program is needed for a loading screen; the scene's are built while it
// shows (warmShaders) or, at the latest, before the first frame with a camera.
bool Renderer::Impl::buildShaders() {
    return overlay.build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, gles);
}

// Tries one program per call and returns true if there was one to try, even when its build failed;
// false means the list is used up. The counter moves on before the build, so a program that failed
// is not tried again.
bool Renderer::Impl::buildNextSceneShader() {
    struct Source {
        ShaderProgram Impl::*program;
        const char* name;
        std::string_view vertex;
        std::string_view fragment;
    };
    const Source sources[] = {
        {&Impl::lit, "lit", shaders::kLitVertex, shaders::kLitFragment},
        {&Impl::depth, "depth", shaders::kDepthVertex, shaders::kDepthFragment},
        {&Impl::sky, "sky", shaders::kSkyVertex, shaders::kSkyFragment},
        {&Impl::particle, "particle", shaders::kParticleVertex, shaders::kParticleFragment},
        {&Impl::line, "line", shaders::kLineVertex, shaders::kLineFragment},
    };
    if (sceneShadersTried >= std::size(sources)) {
        return false;
    }
    const Source& next = sources[sceneShadersTried++];
    if (!(this->*next.program).build(next.name, next.vertex, next.fragment, gles)) {
        sceneShadersFailed = true;
    }
    return true;
}

// Builds whatever warmShaders() has not reached yet, so the first call may be slow and later ones
// only test flags. One failed program is enough for render() to leave out all cameras and draw
// just the overlay. That test runs on each frame with a camera, hence the flag that limits the log
// to one line.
bool Renderer::Impl::sceneShadersReady() {
    while (buildNextSceneShader()) {
    }
    if (sceneShadersFailed && !sceneShadersReported) {
        log("Renderer: a scene shader did not build; cameras draw nothing");
        sceneShadersReported = true;
    }
    return !sceneShadersFailed;
}

// The result is not needed: a failed build is remembered and reported by sceneShadersReady().
void Renderer::warmShaders() {
    impl_->buildNextSceneShader();
}

MeshId Renderer::createMesh(const MeshData& data) {
    if (!data.valid() || data.empty()) {
        log("Renderer: mesh with " + std::to_string(data.vertexCount()) + " vertices and " +
            std::to_string(data.indices.size()) + " indices is empty or inconsistent; ignored");
        return 0;
    }
    const std::vector<PackedVertex> packed = packVertices(data);
    // Taken after the checks, so a rejected mesh uses up no slot.
    const MeshId id = takeSlot(impl_->meshes);
    GpuMesh& m = impl_->meshes[id - 1];
    m = GpuMesh{};
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                 packed.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(PackedVertex);
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    // GL requires a size of 4 for this packed format. Being signed and normalised, a 10-bit field
    // of 511 reads as 1.0.
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, colour)));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    // Attributes 4 to 7 are the four columns of each copy's matrix, one step per instance. Their
    // pointers are set in bindInstances() at draw time, since the matrices may come from the
    // frame's stream or from an instance buffer.
    for (GLuint a = 4; a < 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // A non-zero m.bones is what marks a mesh as rigged, for the reach below as well as in
    // prepareItems() and stillMoving().
    if (!data.bones.empty()) {
        static_assert(sizeof(VertexBone) == 2 * sizeof(std::uint16_t));
        glGenBuffers(1, &m.bones);
        glBindBuffer(GL_ARRAY_BUFFER, m.bones);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.bones.size() * sizeof(VertexBone)),
                     data.bones.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(kBoneAttribute);
        glVertexAttribPointer(kBoneAttribute, 2, GL_UNSIGNED_SHORT, GL_FALSE, sizeof(VertexBone),
                              nullptr);
    }
    // The index buffer binding is stored in the bound vertex array, so this must happen while
    // m.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    // Most meshes have fewer than 65536 vertices: half the index memory.
    if (data.vertexCount() <= 0x10000) {
        const std::vector<std::uint16_t> shorts(data.indices.begin(), data.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(shorts.size() * sizeof(std::uint16_t)), shorts.data(),
                     GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_INT;
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    const Bounds b = data.bounds();
    // A rigged mesh's bounds are its rest pose; a stride or a leap reaches out a little further.
    const float reach = m.bones != 0 ? 1.25f : 1.0f;
    // Half the box's diagonal reaches its corners from the centre. A box of 2 x 2 x 1 has a
    // diagonal of 3, so the radius is 1.5, or 1.875 when rigged.
    m.sphere = Vec4{b.centre(), glm::length(b.size()) * 0.5f * reach};
    m.live = true;
    return id;
}

void Renderer::destroyMesh(MeshId id) {
    if (impl_->mesh(id) == nullptr) {
        return;
    }
    GpuMesh& m = impl_->meshes[id - 1];
    // The static shadow depth is reused while its key stays the same, and the key holds mesh ids.
    // A new mesh can get this id again, so without the step the map could keep showing the old
    // shape.
    ++impl_->resourceGeneration;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    if (m.bones != 0) {
        glDeleteBuffers(1, &m.bones);
    }
    // Clears the live flag too, which lets takeSlot() hand the id out again; an id kept by a
    // caller would then name the new mesh.
    m = GpuMesh{};
}

Vec4 Renderer::meshBounds(MeshId id) const {
    const GpuMesh* m = impl_->mesh(id);
    return m != nullptr ? m->sphere : Vec4{0.0f};
}

namespace {

// The next smaller mip level: each pixel the mean of (up to) four. Made here rather than with
// glGenerateMipmap, which a software GL first compiles a blit program for (a tenth of a second
// at start-up).
ImageData halve(const ImageData& src) {
    ImageData dst;
    dst.width = std::max(src.width / 2, 1);
    dst.height = std::max(src.height / 2, 1);
    dst.pixels.resize(static_cast<std::size_t>(dst.width) * dst.height * 4);
    for (int y = 0; y < dst.height; ++y) {
        // The clamps matter when a side is 1 pixel: both samples then fall on pixel 0. On an odd
        // side the last pixel is left out: 5 rows become 2, made from rows 0-1 and 2-3.
        const int y0 = std::min(y * 2, src.height - 1), y1 = std::min(y * 2 + 1, src.height - 1);
        for (int x = 0; x < dst.width; ++x) {
            const int x0 = std::min(x * 2, src.width - 1), x1 = std::min(x * 2 + 1, src.width - 1);
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int px, int py) {
                    return static_cast<int>(
                        src.pixels[(static_cast<std::size_t>(py) * src.width + px) * 4 + c]);
                };
                // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 11 and 11 sum to 43,
                // and 45 / 4 gives 11 where 43 / 4 would give 10.
                dst.pixels[(static_cast<std::size_t>(y) * dst.width + x) * 4 + c] =
                    static_cast<std::uint8_t>(
                        (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
        }
    }
    return dst;
}

// White with only the alpha varying (glyph atlases): one channel is enough, read back through
// the swizzle as (1, 1, 1, r), a quarter of the memory.
bool whiteWithAlpha(const ImageData& image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        // The bitwise AND is 255 only if all three colour bytes are 255; the first pixel with any
        // other colour ends the search.
        if ((image.pixels[i] & image.pixels[i + 1] & image.pixels[i + 2]) != 255) {
            return false;
        }
    }
    return true;
}

void uploadLevel(GLint level, const ImageData& image) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.pixels.data());
}

// One channel of a picture, for the pictures that are white with only alpha varying.
struct Plane {
    int width = 0, height = 0;
    std::vector<std::uint8_t> values;
};

Plane alphaPlane(const ImageData& image) {
    Plane p{image.width, image.height, std::vector<std::uint8_t>(image.pixels.size() / 4)};
    for (std::size_t i = 0; i < p.values.size(); ++i) {
        p.values[i] = image.pixels[i * 4 + 3];
    }
    return p;
}

// The next mipmap level of a plane, rounded as halve() rounds each channel.
Plane halve(const Plane& src) {
    Plane dst{std::max(src.width / 2, 1), std::max(src.height / 2, 1), {}};
    dst.values.resize(static_cast<std::size_t>(dst.width) * dst.height);
    for (int y = 0; y < dst.height; ++y) {
        const int y0 = std::min(y * 2, src.height - 1), y1 = std::min(y * 2 + 1, src.height - 1);
        const std::uint8_t* row0 = src.values.data() + static_cast<std::size_t>(y0) * src.width;
        const std::uint8_t* row1 = src.values.data() + static_cast<std::size_t>(y1) * src.width;
        std::uint8_t* out = dst.values.data() + static_cast<std::size_t>(y) * dst.width;
        for (int x = 0; x < dst.width; ++x) {
            const int x0 = std::min(x * 2, src.width - 1), x1 = std::min(x * 2 + 1, src.width - 1);
            out[x] = static_cast<std::uint8_t>((row0[x0] + row0[x1] + row1[x0] + row1[x1] + 2) / 4);
        }
    }
    return dst;
}

void uploadLevel(GLint level, const Plane& plane) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_R8, plane.width, plane.height, 0, GL_RED,
                 GL_UNSIGNED_BYTE, plane.values.data());
}

// Works on the bound texture, and the picture's type picks the matching halve() and uploadLevel().
// The chain has to run down to 1 x 1 for GL to call it complete: 8 x 2 gives 4 x 1, 2 x 1 and 1 x
// 1 as levels 1 to 3.
template <class Picture> void uploadWithMipmaps(const Picture& picture, bool mipmaps) {
    uploadLevel(0, picture);
    if (mipmaps) {
        Picture level = picture;
        for (int i = 1; level.width > 1 || level.height > 1; ++i) {
            level = halve(level);
            uploadLevel(i, level);
        }
    }
}

} // namespace

TextureId Renderer::createTexture(const ImageData& image, const TextureOptions& options) {
    if (!imageOk(image, "texture")) {
        return 0;
    }
    const TextureId id = takeSlot(impl_->textures);
    GpuTexture& t = impl_->textures[id - 1];
    t = GpuTexture{};
    glGenTextures(1, &t.name);
    t.options = options;
    // Options and live flag must be set before updateTexture(), which refuses a dead slot and
    // reads the options from it.
    t.live = true;
    updateTexture(id, image);
    return id;
}

bool Renderer::updateTexture(TextureId id, const ImageData& image) {
    // Ids run from 1 up to and including the slot count, hence > and not >=.
    if (id == 0 || id > impl_->textures.size() || !impl_->textures[id - 1].live) {
        log("Renderer: update of unknown texture " + std::to_string(id) + "; ignored");
        return false;
    }
    if (!imageOk(image, "texture update")) {
        return false;
    }
    GpuTexture& t = impl_->textures[id - 1];
    glBindTexture(GL_TEXTURE_2D, t.name);
    // One-channel rows need not be a multiple of four bytes. Under GL's default alignment of 4, a
    // row of 5 bytes would be read as 8 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alphaOnly = whiteWithAlpha(image);
    if (alphaOnly) {
        uploadWithMipmaps(alphaPlane(image), t.options.mipmaps);
    } else {
        uploadWithMipmaps(image, t.options.mipmaps);
    }
    // Set on every update, since new pixels may switch the same texture between one channel and
    // four. For one channel a stored 0.5 reads back as (1, 1, 1, 0.5).
    const GLint swizzle[4] = {alphaOnly ? GL_ONE : GL_RED, alphaOnly ? GL_ONE : GL_GREEN,
                              alphaOnly ? GL_ONE : GL_BLUE, alphaOnly ? GL_RED : GL_ALPHA};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    applySampling(t.options);
    t.size = {image.width, image.height};
    return true;
}

void Renderer::destroyTexture(TextureId id) {
    if (id == 0 || id > impl_->textures.size() || !impl_->textures[id - 1].live) {
        return;
    }
    glDeleteTextures(1, &impl_->textures[id - 1].name);
    impl_->textures[id - 1] = GpuTexture{};
}

glm::ivec2 Renderer::textureSize(TextureId id) const {
    if (id == 0 || id > impl_->textures.size() || !impl_->textures[id - 1].live) {
        return {0, 0};
    }
    return impl_->textures[id - 1].size;
}

InstanceBufferId Renderer::createInstanceBuffer(MeshId mesh, const std::vector<Mat4>& transforms) {
    const GpuMesh* m = impl_->mesh(mesh);
    if (m == nullptr || transforms.empty()) {
        log("Renderer: instance buffer needs a live mesh and at least one transform; ignored");
        return 0;
    }
    // Growing the instance slots does not touch the mesh slots, so m stays valid for the sphere
    // below.
    const InstanceBufferId id = takeSlot(impl_->instances);
    GpuInstances& b = impl_->instances[id - 1];
    b = GpuInstances{};
    glGenBuffers(1, &b.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(transforms.size() * sizeof(Mat4)),
                 transforms.data(), GL_STATIC_DRAW);
    b.count = static_cast<GLsizei>(transforms.size());
    b.mesh = mesh;
    // Worked out once, from the mesh as it is now; collect() culls the whole buffer by it when a
    // batch names no range of its own.
    b.sphere = sphereAroundCopies(m->sphere, transforms.data(), transforms.size());
    b.live = true;
    return id;
}

// Boxes in the placed spheres, then puts a sphere round the box, so the result may be loose but
// does not cut a copy off. Unit spheres at x = 0 and x = 10 give a box from (-1, -1, -1) to (11,
// 1, 1), so centre (5, 0, 0) and a radius of about 6.16.
Vec4 sphereAroundCopies(const Vec4& meshSphere, const Mat4* transforms, std::size_t count) {
    if (count == 0) {
        return Vec4{0.0f};
    }
    // Starting from the opposite extremes lets the first copy set both corners. It has to be
    // lowest(): min() of a float is the smallest positive value.
    Vec3 lo{std::numeric_limits<float>::max()};
    Vec3 hi{std::numeric_limits<float>::lowest()};
    for (std::size_t i = 0; i < count; ++i) {
        const Vec4 s = transformSphere(meshSphere, transforms[i]);
        lo = glm::min(lo, Vec3{s} - s.w);
        hi = glm::max(hi, Vec3{s} + s.w);
    }
    return Vec4{(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f};
}

void Renderer::destroyInstanceBuffer(InstanceBufferId id) {
    if (impl_->instanceBuffer(id) == nullptr) {
        return;
    }
    // The static shadow key holds the GL buffer name, which GL may give to a later buffer with
    // other matrices; the step keeps the two apart.
    ++impl_->resourceGeneration;
    glDeleteBuffers(1, &impl_->instances[id - 1].buffer);
    impl_->instances[id - 1] = GpuInstances{};
}

// Stores the size and makes no GL call; ensureShadowMap() allocates the textures during render().
// Out-of-range requests are pulled in: 100 becomes 256.
void Renderer::setShadowMapSize(int pixels) {
    impl_->shadowSize = std::clamp(pixels, 256, 8192);
}

// glReadPixels into plain memory waits until the drawing is done, so a call stalls the CPU.
ImageData Renderer::readPixels() const {
    ImageData image;
    const Impl& g = *impl_;
    // The target is made by the first render() that has a drawable area; until then the image
    // returned is empty, which captureScreenshot() takes as its sign to give up.
    if (g.targetFbo == 0 || g.targetSize.x <= 0 || g.targetSize.y <= 0) {
        return image;
    }
    image.width = g.targetSize.x;
    image.height = g.targetSize.y;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.targetFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // What shows on screen is opaque, whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    // OpenGL reads bottom row first; images keep the top row first.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, while the middle
    // row is already in place.
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* a = image.pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b =
            image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return image;
}

bool Renderer::captureScreenshot(const std::string& path) const {
    const ImageData image = readPixels();
    if (image.pixels.empty()) {
        log("Screenshot: no frame has been drawn yet; " + path + " not written");
        return false;
    }
    return writePng(path, image);
}

} // namespace engine
