/*
 * Collects the triangles and height grids for a navigation mesh and checks them. Boxes and
 * appended inputs all go through addTriangles, which moves vertices to world space and renumbers
 * indices. Adding checks nothing; validate() does, and reports the first problem it meets.
 */
#include "engine/navigation/nav_build_input.h"

#include <cmath>

namespace engine {

void NavMeshBuildInput::addTriangles(const std::vector<Vec3>& verts,
                                     const std::vector<std::uint32_t>& tris, const Mat4& toWorld) {
    // Taken before the new vertices go in: with 8 already stored, an incoming index 2 becomes 10.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vec3& v : verts)
        vertices.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
    for (std::uint32_t i : tris)
        indices.push_back(base + i);
}

void NavMeshBuildInput::addBox(const Mat4& toWorld, const Vec3& h) {
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so i + 4 is
    // above i. The face table depends on this.
    const std::vector<Vec3> corners = {
        {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
        {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z},
    };
    static const std::vector<std::uint32_t> faces = {
        0, 1, 2, 0, 2, 3, // bottom
        4, 6, 5, 4, 7, 6, // top
        0, 4, 5, 0, 5, 1, // -z
        3, 2, 6, 3, 6, 7, // +z
        0, 3, 7, 0, 7, 4, // -x
        1, 5, 6, 1, 6, 2, // +x
    };
    addTriangles(corners, faces, toWorld);
}

void NavMeshBuildInput::addBox(const Vec3& center, const Vec3& halfExtents) {
    Mat4 m(1.0f);
    // Column 3 of the matrix is its translation, so the box is moved but not turned.
    m[3] = Vec4(center, 1.0f);
    addBox(m, halfExtents);
}

void NavMeshBuildInput::append(const NavMeshBuildInput& other) {
    // The other input is already in world space, so the default identity matrix is right.
    addTriangles(other.vertices, other.indices);
    heightGrids.insert(heightGrids.end(), other.heightGrids.begin(), other.heightGrids.end());
}

std::string NavMeshBuildInput::validate() const {
    if (indices.size() % 3 != 0)
        return "triangle index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    // Any index must be below the vertex count: with 8 vertices, 7 passes and 8 fails.
    for (std::uint32_t i : indices) {
        if (i >= vertices.size())
            return "triangle index " + std::to_string(i) + " is past the " +
                   std::to_string(vertices.size()) + " vertices";
    }
    for (const Vec3& v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not a finite number";
    }
    for (std::size_t g = 0; g < heightGrids.size(); ++g) {
        const NavHeightGrid& grid = heightGrids[g];
        const std::string name = "height grid " + std::to_string(g);
        if (grid.width < 2 || grid.depth < 2)
            return name + " needs at least 2 x 2 samples";
        // Written as a negated test so that NaN, which fails every comparison, is refused too.
        if (!(grid.cellSize > 0.0f) || !std::isfinite(grid.cellSize))
            return name + " cell size must be above 0";
        // Width and depth are known to be at least 2 here, so the cast can't wrap a negative. A 3
        // by 2 grid needs 6 heights.
        if (grid.heights.size() != static_cast<std::size_t>(grid.width) * grid.depth)
            return name + " has " + std::to_string(grid.heights.size()) + " heights, expected " +
                   std::to_string(grid.width * grid.depth);
        for (float h : grid.heights) {
            if (!std::isfinite(h))
                return name + " has a height that is not a finite number";
        }
    }
    // An input with no triangles and no grids also gets here; empty() tells that case apart.
    return {};
}

} // namespace engine
