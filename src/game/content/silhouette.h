#pragma once

#include "engine/render/generate/image_data.h"

#include <vector>

namespace game {

// A flat shape drawn in a unit square (x right, y down) as a signed distance: negative inside.
// Parts are joined; holes are cut out of everything added before them. Pictures are painted
// from it at any size with a smooth edge and an outline, so they stay crisp from 32 to 256 px.
class Silhouette {
public:
    Silhouette& ellipse(engine::Vec2 centre, engine::Vec2 radii, float turnDegrees = 0.0f);
    Silhouette& circle(engine::Vec2 centre, float radius);
    // A line from a to b, thick `ra` at a and `rb` at b, round at both ends.
    Silhouette& stroke(engine::Vec2 a, engine::Vec2 b, float ra, float rb);
    // A tapering stroke along the quadratic curve a - control - b.
    Silhouette& curve(engine::Vec2 a, engine::Vec2 control, engine::Vec2 b, float ra, float rb);
    // Any simple polygon; corners may be rounded by `round` (which also grows it by that much).
    Silhouette& polygon(std::vector<engine::Vec2> corners, float round = 0.0f);
    Silhouette& hole(const Silhouette& cut);

    // Distance from p to the edge in unit-square lengths.
    float distance(engine::Vec2 p) const;
    bool empty() const { return steps_.empty(); }

private:
    enum class Kind { Ellipse, Stroke, Polygon, Hole };
    struct Step {
        Kind kind;
        engine::Vec2 a{0.0f}, b{0.0f};
        float ra = 0.0f, rb = 0.0f, turn = 0.0f;
        std::vector<engine::Vec2> corners;
        std::vector<Step> cut;
    };
    static float stepDistance(const Step& s, engine::Vec2 p);
    static float distanceOf(const std::vector<Step>& steps, engine::Vec2 p);
    std::vector<Step> steps_;
};

// Paints `shape` over the whole image: `fill` inside, a band `outline` wide (unit-square lengths)
// of `outlineColour` around it. `softness` widens the edge's fade, also in unit lengths; 0 gives
// a one-pixel anti-aliased edge.
void paintSilhouette(engine::ImageData& image, const Silhouette& shape, const engine::Vec4& fill,
                     float outline = 0.0f, const engine::Vec4& outlineColour = engine::Vec4{0.0f},
                     float softness = 0.0f);

} // namespace game
