/*
 * Gathers a frame's shapes into one vertex list, divided into batches that each cover a
 * consecutive run with the same texture and clip. Shapes ask for their batch before adding
 * vertices, because a new batch starts at the current end of the list. The clip stack holds
 * rectangles already cut to their parents, so its top entry alone is the clip in force.
 */
#include "engine/render/overlay.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect Rect::intersect(const Rect& other) const {
    const float left = std::max(x, other.x);
    const float top = std::max(y, other.y);
    const float right = std::min(x + width, other.x + other.width);
    const float bottom = std::min(y + height, other.y + other.height);
    // Spans 0 to 10 and 20 to 25 give left 20 and right 10; the clamp turns the width of -10 into
    // 0.
    return Rect{left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

void Overlay::clear() {
    vertices_.clear();
    batches_.clear();
    clips_.clear();
}

std::optional<Rect> Overlay::currentClip() const {
    if (clips_.empty()) {
        return std::nullopt;
    }
    return clips_.back();
}

void Overlay::pushClip(const Rect& clip) {
    clips_.push_back(clips_.empty() ? clip : clips_.back().intersect(clip));
}

void Overlay::popClip() {
    if (clips_.empty()) {
        log("Overlay: popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
}

OverlayBatch& Overlay::batchFor(TextureId texture) {
    const std::optional<Rect> clip = currentClip();
    // Only the last batch can be extended, which preserves drawing order: textures A, B, A make
    // three batches.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip) {
        batches_.push_back(
            OverlayBatch{texture, clip, static_cast<std::uint32_t>(vertices_.size()), 0});
    }
    return batches_.back();
}

void Overlay::quad(const Rect& rect, const Vec4& colour, TextureId texture, const Rect& uv,
                   float rotationDegrees) {
    // Leaving before batchFor() means an invisible quad does not split a run.
    if (rect.empty() || colour.a <= 0.0f) {
        return;
    }
    const std::optional<Rect> clip = currentClip();
    if (clip && clip->empty()) {
        return;
    }
    Vec2 corners[4] = {{rect.x, rect.y},
                       {rect.x + rect.width, rect.y},
                       {rect.x + rect.width, rect.y + rect.height},
                       {rect.x, rect.y + rect.height}};
    if (rotationDegrees != 0.0f) {
        const Vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        const float r = glm::radians(rotationDegrees);
        const float c = std::cos(r);
        const float s = std::sin(r);
        // At 90 degrees the offset (1, 0) becomes (0, 1), so a point right of the centre ends up
        // below it.
        for (Vec2& p : corners) {
            const Vec2 d = p - centre;
            // y points down, so this turns clockwise on screen.
            p = centre + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
        }
    }
    // Same corner order as the positions, so the texture turns with the rectangle.
    const Vec2 uvs[4] = {{uv.x, uv.y},
                         {uv.x + uv.width, uv.y},
                         {uv.x + uv.width, uv.y + uv.height},
                         {uv.x, uv.y + uv.height}};
    // The reference stays valid while vertices are added, since only another batchFor() or clear()
    // changes batches_.
    OverlayBatch& batch = batchFor(texture);
    // Two triangles that share the diagonal from top-left to bottom-right.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        vertices_.push_back(OverlayVertex{corners[i], uvs[i], colour});
    }
    batch.vertexCount += 6;
}

void Overlay::triangles(const std::vector<OverlayVertex>& vertices, TextureId texture) {
    // A stray vertex would shift the grouping into threes for later shapes joining the same batch,
    // so the whole list is refused.
    if (vertices.size() % 3 != 0) {
        log("Overlay: triangle list of " + std::to_string(vertices.size()) +
            " vertices is not a multiple of three; ignored");
        return;
    }
    if (vertices.empty()) {
        return;
    }
    OverlayBatch& batch = batchFor(texture);
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    batch.vertexCount += static_cast<std::uint32_t>(vertices.size());
}

} // namespace engine
