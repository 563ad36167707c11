#pragma once

#include "engine/render/overlay.h"
#include "engine/render/render_types.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Window;
struct MeshData;
struct ImageData;

struct TextureOptions {
    bool smooth = true; // linear filtering, else nearest (pixel art, the font at 1:1)
    bool repeat = true; // else clamp to the edge
    bool mipmaps = true;
};

// Everything one frame draws. The cameras are drawn by increasing depth, each showing the items
// on layers its mask lets through; the overlay goes over all of them.
struct Frame {
    Environment environment;
    std::vector<CameraView> cameras;
    std::vector<DrawItem> items;
    std::vector<Mat4> bones; // of the rigged items
    std::vector<InstanceBatch> batches;
    std::vector<ParticleBatch> particles;
    std::vector<LineBatch> lines;
    Overlay overlay;

    void clear(); // empties the lists, keeps their storage
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int shadowDrawCalls = 0;  // of drawCalls, the sun's depth pass
    int shadowTriangles = 0;  // of triangles, the sun's depth pass
    int overlayDrawCalls = 0; // of drawCalls, the UI
    int culled = 0;
    // CPU milliseconds of the last render(): culling, sorting and uploads, then the whole call
    // with the GL commands (a software GL does part of its drawing inside those).
    double planMilliseconds = 0.0;
    double submitMilliseconds = 0.0;
};

// Sphere (centre, radius) round `count` copies of a mesh's bounding sphere placed by `transforms`.
Vec4 sphereAroundCopies(const Vec4& meshSphere, const Mat4* transforms, std::size_t count);

// Draws frames into an offscreen target the size of the window's drawable, then shows it;
// the target keeps the last frame, so screenshots and read-backs can be taken at any time.
class Renderer {
public:
    // Null (with a log line) when the shaders do not build on this GL.
    static std::unique_ptr<Renderer> create(Window& window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // 0 and a log line for a mesh that fails MeshData::valid() or is empty. A mesh with bones is
    // drawn rigged: its items carry their bones in the frame.
    MeshId createMesh(const MeshData& mesh);
    void destroyMesh(MeshId id);
    // Bounding sphere of a mesh in its own space (centre xyz, radius w); zero for unknown ids.
    Vec4 meshBounds(MeshId id) const;

    // RGBA8 pixels, first row at the top. 0 and a log line for a bad size or pixel count.
    TextureId createTexture(const ImageData& image, const TextureOptions& options = {});
    // Replaces the pixels (and size) of a texture, e.g. a font atlas that grew.
    bool updateTexture(TextureId id, const ImageData& image);
    void destroyTexture(TextureId id);
    glm::ivec2 textureSize(TextureId id) const;

    // Transforms kept on the GPU for props that never move; culled as one block.
    InstanceBufferId createInstanceBuffer(MeshId mesh, const std::vector<Mat4>& transforms);
    void destroyInstanceBuffer(InstanceBufferId id);

    void setShadowMapSize(int pixels); // 1024 by default
    // Builds one more of the programs scenes are drawn with, if any is left: a loading screen
    // calls it between its frames so the first frame of the scene does not wait for them.
    void warmShaders();
    // Draws the frame and puts it on screen. Skipped while the window is minimised.
    void render(const Frame& frame);
    void present();
    // Blocks until everything submitted so far is drawn.
    void finish();
    const RenderStats& stats() const { return stats_; }
    glm::ivec2 targetSize() const { return targetSize_; }

    // The last frame drawn, RGBA8, first row at the top; empty before the first frame.
    ImageData readPixels() const;
    // Writes the last frame to a PNG file; false and a log line when it cannot.
    bool captureScreenshot(const std::string& path) const;

    struct Impl; // GL state, internal to the renderer's own files

private:
    explicit Renderer(Window& window);
    Window& window_;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    glm::ivec2 targetSize_{0, 0};
};

} // namespace engine
