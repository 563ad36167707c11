#pragma once

#include "engine/core/math.h"
#include "engine/render/render_types.h"

#include <optional>
#include <vector>

namespace engine {

// Screen-space rectangle in overlay units: origin top-left, y grows downwards.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool contains(const Vec2& p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    // Overlap of two rectangles; empty (zero size) when they do not meet.
    Rect intersect(const Rect& other) const;
    bool empty() const { return width <= 0.0f || height <= 0.0f; }
    bool operator==(const Rect&) const = default;
};

struct OverlayVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Vec4 colour{1.0f};
};

// One run of triangles sharing a texture and a clip rectangle.
struct OverlayBatch {
    TextureId texture = 0;
    std::optional<Rect> clip;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

// The UI's drawing list for one frame: textured or coloured triangles in overlay units, drawn over
// every camera in the order given, alpha blended. The overlay covers the whole window and is
// `size` units wide and high (the drawable size by default, or a reference resolution the UI
// scales to). A clip stack limits what later shapes may touch (scroll views, masks).
class Overlay {
public:
    void clear();
    void setSize(const Vec2& size) { size_ = size; }
    Vec2 size() const { return size_; }

    // A rectangle with uv (0,0) at its top-left and (1,1) at its bottom-right by default.
    // `rotationDegrees` turns it clockwise about its centre.
    void quad(const Rect& rect, const Vec4& colour, TextureId texture = 0,
              const Rect& uv = Rect{0.0f, 0.0f, 1.0f, 1.0f}, float rotationDegrees = 0.0f);
    // Any shape as a triangle list (three vertices each): radial fills, outlines, arrows.
    void triangles(const std::vector<OverlayVertex>& vertices, TextureId texture = 0);

    void pushClip(const Rect& clip); // nests: the new clip is cut to the current one
    void popClip();
    std::optional<Rect> currentClip() const;

    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    const std::vector<OverlayBatch>& batches() const { return batches_; }
    bool empty() const { return vertices_.empty(); }

private:
    OverlayBatch& batchFor(TextureId texture);

    Vec2 size_{1280.0f, 720.0f};
    std::vector<OverlayVertex> vertices_;
    std::vector<OverlayBatch> batches_;
    std::vector<Rect> clips_;
};

} // namespace engine
