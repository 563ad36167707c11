/*
 * Flattens the build input once for the whole mesh, then turns one tile at a time into Detour tile
 * data. prepareNavGeometry has to run first: it checks the input, fixes the bounds and the tile
 * grid, and lists the triangles each tile needs. buildNavTile then voxelises those triangles and
 * the height grids, filters and erodes the result, traces it into polygons and packs them. It only
 * reads the shared geometry and keeps its working data in locals, so many tiles can be built from
 * one NavTileGeometry.
 */
#include "engine/navigation/nav_tile_builder.h"

#include "engine/navigation/nav_mesh_impl.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

namespace {

// Keeps Recast's error lines so a failed tile can say why.
class BuildContext : public rcContext {
public:
    // Logging must be on for Recast to call doLog at all; the timers are not needed.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Keeps the first error only, as later ones tend to follow from it.
        if (category == RC_LOG_ERROR && errors.empty())
            errors.assign(msg, static_cast<std::size_t>(len));
    }
};

// Recast objects come from Recast's own allocator and must go back through the matching free
// function, not delete.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RecastPtr = std::unique_ptr<T, RecastFree>;

int walkableRadiusCells(const NavSettings& s) {
    // Rounded up so erosion never takes less than the agent's radius: 0.5 / 0.3 = 1.67 gives 2
    // cells.
    return static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
}

int borderCells(const NavSettings& s) {
    // Extra cells around a tile let erosion and region building see the neighbouring geometry, so
    // that edges of adjoining tiles agree. A radius of 2 cells gives a border of 5.
    return walkableRadiusCells(s) + 3;
}

// Walkable when the face leans no more than the slope limit, whichever way it winds.
unsigned char slopeArea(const float* a, const float* b, const float* c, float cosSlope) {
    const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                        e0[0] * e1[1] - e0[1] * e1[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle with no area has no direction to measure. It is marked unwalkable, and this also
    // avoids dividing by zero.
    if (len <= 1e-12f)
        return RC_NULL_AREA;
    // The upward share of the normal is the cosine of the slope. With a limit of 45 degrees (about
    // 0.707), a 30 degree face gives 0.866 and passes, while a 60 degree face gives 0.5 and does
    // not. The absolute value makes winding irrelevant.
    return std::fabs(n[1]) / len >= cosSlope ? RC_WALKABLE_AREA : RC_NULL_AREA;
}

float cosOfSlope(const NavSettings& s) {
    // A hair of tolerance so a slope exactly at the limit counts as walkable.
    return std::cos(s.agentMaxSlope * 3.14159265358979f / 180.0f) - 1e-5f;
}

bool rasterizeHeightGrids(rcContext& ctx, const NavTileGeometry& geo, const rcConfig& cfg,
                          float cosSlope, rcHeightfield& solid, bool& any) {
    for (const NavHeightGrid& g : *geo.heightGrids) {
        // Finds the cells that overlap the tile, with one more on each side against rounding. Cell
        // i uses samples i and i + 1, so the last cell is samples - 2. With origin 0, cellSize 1
        // and 65 samples, a span from 17.7 to 39.9 gives cells 16 to 40. A grid wholly outside the
        // tile gives a range whose end lies before its start, and the loops below do nothing.
        const auto cellRange = [&](float lo, float hi, float origin, int samples, int& a, int& b) {
            a = std::max(0, static_cast<int>(std::floor((lo - origin) / g.cellSize)) - 1);
            b = std::min(samples - 2, static_cast<int>(std::floor((hi - origin) / g.cellSize)) + 1);
        };
        int x0, x1, z0, z1;
        cellRange(cfg.bmin[0], cfg.bmax[0], g.origin.x, g.width, x0, x1);
        cellRange(cfg.bmin[2], cfg.bmax[2], g.origin.z, g.depth, z0, z1);
        const auto sample = [&](int x, int z, float* out) {
            out[0] = g.origin.x + static_cast<float>(x) * g.cellSize;
            // Heights are stored row by row along x and are relative to the grid's origin.
            out[1] = g.origin.y + g.heights[static_cast<std::size_t>(z) * g.width + x];
            out[2] = g.origin.z + static_cast<float>(z) * g.cellSize;
        };
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                float p00[3], p10[3], p01[3], p11[3];
                sample(x, z, p00);
                sample(x + 1, z, p10);
                sample(x, z + 1, p01);
                sample(x + 1, z + 1, p11);
                // Both triangles share the diagonal from p10 to p01, so the cell is covered
                // without a gap.
                const float* tris[2][3] = {{p00, p01, p10}, {p10, p01, p11}};
                for (const auto& t : tris) {
                    const unsigned char area = slopeArea(t[0], t[1], t[2], cosSlope);
                    if (!rcRasterizeTriangle(&ctx, t[0], t[1], t[2], area, solid,
                                             cfg.walkableClimb))
                        return false;
                    // Tells the caller that something was rasterised, walkable or not; with
                    // nothing in the field the tile ends early.
                    any = true;
                }
            }
        }
    }
    return true;
}

} // namespace

bool prepareNavGeometry(const NavMeshBuildInput& input, const NavSettings& s, NavTileGeometry& geo,
                        std::string& error) {
    // The settings are checked first because the steps below divide by cellSize, cellHeight and
    // the tile width.
    if (std::string why = s.validate(); !why.empty()) {
        error = why;
        return false;
    }
    if (std::string why = input.validate(); !why.empty()) {
        error = why;
        return false;
    }
    if (input.empty()) {
        error = "no static geometry to walk on";
        return false;
    }
    geo.vertices.resize(input.vertices.size() * 3);
    for (std::size_t i = 0; i < input.vertices.size(); ++i) {
        geo.vertices[i * 3 + 0] = input.vertices[i].x;
        geo.vertices[i * 3 + 1] = input.vertices[i].y;
        geo.vertices[i * 3 + 2] = input.vertices[i].z;
    }
    geo.triangles.assign(input.indices.begin(), input.indices.end());
    // Only a pointer is kept, so the input must outlive every buildNavTile call that uses this
    // geometry.
    geo.heightGrids = &input.heightGrids;

    float bmin[3] = {INFINITY, INFINITY, INFINITY};
    float bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    const auto grow = [&](float x, float y, float z) {
        bmin[0] = std::min(bmin[0], x), bmin[1] = std::min(bmin[1], y);
        bmin[2] = std::min(bmin[2], z);
        bmax[0] = std::max(bmax[0], x), bmax[1] = std::max(bmax[1], y);
        bmax[2] = std::max(bmax[2], z);
    };
    // Goes through the indices rather than the vertices, so a vertex no triangle uses cannot
    // stretch the tile grid.
    for (std::uint32_t i : input.indices) {
        const Vec3& v = input.vertices[i];
        grow(v.x, v.y, v.z);
    }
    for (const NavHeightGrid& g : input.heightGrids) {
        const auto [lo, hi] = std::minmax_element(g.heights.begin(), g.heights.end());
        // Two opposite corners are enough, since grow treats each axis by itself: the lowest and
        // highest heights count wherever in the grid they lie.
        grow(g.origin.x, g.origin.y + *lo, g.origin.z);
        grow(g.origin.x + g.cellSize * static_cast<float>(g.width - 1), g.origin.y + *hi,
             g.origin.z + g.cellSize * static_cast<float>(g.depth - 1));
    }
    // Room above the highest floor for the agent to stand.
    bmax[1] += s.agentHeight;
    // One voxel of space keeps the lowest floor off the bottom face of the box.
    bmin[1] -= s.cellHeight;
    // Recast stores a span's height in a fixed number of bits, so the voxel count from bottom to
    // top must fit in them.
    if ((bmax[1] - bmin[1]) / s.cellHeight > static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        error = "the geometry is too tall for cellHeight " + std::to_string(s.cellHeight);
        return false;
    }
    std::copy(bmin, bmin + 3, geo.bmin);
    std::copy(bmax, bmax + 3, geo.bmax);

    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    // With 64 cells of 0.3 m a tile is 19.2 m wide, so an area 50 m across needs ceil(2.6) = 3
    // tiles. The lower limit of 1 covers geometry with no extent along an axis.
    geo.tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    geo.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
    if (static_cast<long long>(geo.tilesX) * geo.tilesZ > (1 << 14)) {
        error = "the area needs " + std::to_string(geo.tilesX * geo.tilesZ) +
                " tiles; raise tileSize or cellSize";
        return false;
    }

    const float cosSlope = cosOfSlope(s);
    const std::size_t triCount = geo.triangles.size() / 3;
    geo.areas.resize(triCount);
    geo.tileTriangles.assign(static_cast<std::size_t>(geo.tilesX) * geo.tilesZ, {});
    // The same border buildNavTile adds around a tile. If the two differed, a tile could miss
    // triangles that reach into its border.
    const float border = static_cast<float>(borderCells(s)) * s.cellSize;
    for (std::size_t t = 0; t < triCount; ++t) {
        const float* v[3];
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            v[k] = &geo.vertices[static_cast<std::size_t>(geo.triangles[t * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[k][0]), hi[0] = std::max(hi[0], v[k][0]);
            lo[1] = std::min(lo[1], v[k][2]), hi[1] = std::max(hi[1], v[k][2]);
        }
        // Worked out once per triangle, as several tiles may rasterise the same one.
        geo.areas[t] = slopeArea(v[0], v[1], v[2], cosSlope);
        const auto tileOf = [&](float w, float origin, int count) {
            // A point on the far edge can come out as tile number count, and the border can push a
            // point below 0; both belong to the nearest tile inside the grid.
            return std::clamp(static_cast<int>(std::floor((w - origin) / tileWorld)), 0, count - 1);
        };
        // Widened by the border, a triangle also lands in tiles it only comes near. With 19.2 m
        // tiles and a 1.5 m border, one reaching from 20 to 22 m past the origin covers 18.5 to
        // 23.5 and goes to tiles 0 and 1.
        const int tx0 = tileOf(lo[0] - border, bmin[0], geo.tilesX);
        const int tx1 = tileOf(hi[0] + border, bmin[0], geo.tilesX);
        const int tz0 = tileOf(lo[1] - border, bmin[2], geo.tilesZ);
        const int tz1 = tileOf(hi[1] + border, bmin[2], geo.tilesZ);
        // Listing goes by the triangle's bounding box, so a tile may get a triangle that misses
        // it. That costs only time, because Recast clips triangles to the tile's field.
        for (int tz = tz0; tz <= tz1; ++tz)
            for (int tx = tx0; tx <= tx1; ++tx)
                geo.tileTriangles[static_cast<std::size_t>(tz) * geo.tilesX + tx].push_back(
                    static_cast<int>(t));
    }
    return true;
}

NavTileData buildNavTile(const NavTileGeometry& geo, const NavSettings& s, int tx, int tz,
                         std::string& error) {
    const std::vector<int>& tileTris =
        geo.tileTriangles[static_cast<std::size_t>(tz) * geo.tilesX + tx];
    // Height grids are not sorted by tile, so while there is one, a tile without triangles has to
    // go on and look for terrain.
    if (tileTris.empty() && geo.heightGrids->empty())
        return {};

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Headroom is rounded up and climb down, so rounding goes against the agent. With voxels 0.1
    // high, a height of 1.85 needs 19 voxels and a climb of 0.45 allows 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = walkableRadiusCells(s);
    // Recast wants this in cells: 12 m at a cellSize of 0.5 is 24.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // In cells: a region under 64 cells that does not touch the tile's border is dropped. At 0.3 m
    // cells that is 5.76 square metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = borderCells(s);
    // The field covers the border on both sides: 64 + 2 * 5 = 74 cells.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
    // With 19.2 m tiles and a 1.5 m border, tile 1 runs from 17.7 to 39.9 m past the origin.
    // Height is not split, so each tile spans the full vertical range.
    cfg.bmin[0] = geo.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[1] = geo.bmin[1];
    cfg.bmin[2] = geo.bmin[2] + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = geo.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = geo.bmax[1];
    cfg.bmax[2] = geo.bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;

    BuildContext ctx;
    // Names the step and the tile, adds Recast's own message if there was one, and gives back an
    // empty result for the caller to return.
    const auto fail = [&](const char* step) {
        error = std::string(step) + " failed for tile " + std::to_string(tx) + "," +
                std::to_string(tz) + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return NavTileData{};
    };

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("heightfield");
    bool any = false;
    for (int t : tileTris) {
        const int* tri = &geo.triangles[static_cast<std::size_t>(t) * 3];
        if (!rcRasterizeTriangle(&ctx, &geo.vertices[static_cast<std::size_t>(tri[0]) * 3],
                                 &geo.vertices[static_cast<std::size_t>(tri[1]) * 3],
                                 &geo.vertices[static_cast<std::size_t>(tri[2]) * 3],
                                 geo.areas[static_cast<std::size_t>(t)], *solid, cfg.walkableClimb))
            return fail("rasterising");
        any = true;
    }
    if (!rasterizeHeightGrids(ctx, geo, cfg, cosOfSlope(s), *solid, any))
        return fail("rasterising terrain");
    if (!any)
        return {};

    // The order matters. The first filter can make a low obstacle walkable because the agent can
    // step onto it; the next two take walkability away at ledges and under low ceilings, and must
    // also judge what the first one added.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting");
    // The compact field replaces this one, so its memory goes back before the later steps allocate
    // theirs.
    solid.reset();
    if (chf->spanCount == 0)
        return {};
    // Pulls the walkable area in by the agent's radius, so a path can treat the agent as a point
    // without its body entering walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("eroding");
    // Layer regions need no distance field, which is why none is built before this call.
    if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea))
        return fail("regions");

    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    if (cset->nconts == 0)
        return {};
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("polygon mesh");
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    if (pmesh->npolys == 0)
        return {};
    // Polygons hold 16-bit vertex numbers, and 0xffff marks an unused corner, so it cannot also
    // name a vertex.
    if (pmesh->nverts >= 0xffff) {
        error = "tile " + std::to_string(tx) + "," + std::to_string(tz) +
                " has too many vertices; lower tileSize";
        return {};
    }
    // A Detour filter passes a polygon only when its flags share a bit with the filter's, so a
    // polygon left at 0 is closed to agents.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

    // Borrows the arrays of pmesh and dmesh, which must stay alive until dtCreateNavMeshData has
    // packed them.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // The agent's sizes go in as metres here, unlike the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    // Detour calls the second grid axis y; here it runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the tile's own box and not
    // the wider one in cfg.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    NavTileData out;
    // Detour allocates the block, so it must end in dtFree or in a mesh that was told to free it.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        error = "packing tile " + std::to_string(tx) + "," + std::to_string(tz) + " failed";
        return {};
    }
    out.polygons = pmesh->npolys;
    return out;
}

} // namespace engine
