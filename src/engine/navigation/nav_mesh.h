#pragma once

#include "engine/core/math.h"
#include "engine/navigation/nav_build_input.h"
#include "engine/navigation/nav_settings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class NavPathStatus {
    Complete, // reaches the goal (or the mesh point nearest an off-mesh goal)
    Partial,  // the goal cannot be reached; ends at the reachable point nearest it
    NoPath,   // start or goal is nowhere near the mesh
};

struct NavPath {
    NavPathStatus status = NavPathStatus::NoPath;
    std::vector<Vec3> points; // corners from start to end, both included

    float length() const;
};

struct NavRaycastHit {
    bool hit = false;      // false: the line stays on the mesh all the way
    Vec3 position{0.0f};   // where the line leaves the mesh, or its end
    Vec3 normal{0.0f};     // of the mesh edge that was hit
    float fraction = 1.0f; // along start..end
};

// A tiled navigation mesh and the queries on it. Queries are for one thread at a time.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh. On failure logs one line, keeps nothing and returns false.
    bool build(const NavMeshBuildInput& input, const NavSettings& settings);
    void clear();
    bool ready() const;

    // The built tiles as bytes for a cache file (empty when not ready), and back. Restoring
    // gives the very mesh that was saved, tile numbers included, so queries answer the same.
    std::vector<unsigned char> saveTiles() const;
    // Replaces the mesh. On failure keeps nothing and says why in `error`.
    bool loadTiles(const std::vector<unsigned char>& bytes, const NavSettings& settings,
                   std::string& error);

    const NavSettings& settings() const;
    int tileCount() const;
    int polygonCount() const;

    // Goals off the mesh snap to the nearest mesh point (searched out to a few tens of metres).
    NavPath findPath(const Vec3& start, const Vec3& goal) const;
    // Nearest mesh point inside the box of the given half extents around `p`.
    std::optional<Vec3> nearestPoint(const Vec3& p, const Vec3& halfExtents) const;
    // Nearest mesh point, searching ever wider boxes around `p`.
    std::optional<Vec3> nearestPoint(const Vec3& p) const;
    // Walks the straight line over the mesh surface from start (snapped to the mesh) to end.
    NavRaycastHit raycast(const Vec3& start, const Vec3& end) const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
