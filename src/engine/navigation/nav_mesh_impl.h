#pragma once

// Internal to the navigation module: the Detour objects behind NavMesh.

#include "engine/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <vector>

namespace engine {

struct NavMesh::Impl {
    NavSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int tiles = 0;
    int polygons = 0;
    dtNavMeshParams params{}; // the tile grid, kept so the mesh can be saved and restored
    // Connected part of the mesh each polygon belongs to, by tile index then polygon index.
    std::vector<std::vector<int>> islands;

    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Nearest polygon to `p` in boxes growing from about an agent's size to some tens of
    // metres; false when none.
    bool snap(const Vec3& p, dtPolyRef& ref, Vec3& onMesh) const;
    bool snapWithin(const Vec3& p, const Vec3& halfExtents, dtPolyRef& ref, Vec3& onMesh) const;
    // Labels every polygon with its connected part; called once the tiles are in.
    void findIslands();
    // Labels the islands and readies the path queries once every tile is in; false when
    // Detour cannot set the queries up.
    bool startQueries();
    // -1 for an unknown polygon.
    int islandOf(dtPolyRef ref) const;
};

// Navigation mesh polygons that agents may walk.
inline constexpr unsigned short kNavWalkFlag = 1;

} // namespace engine
