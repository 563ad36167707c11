/*
 * Builds a tiled Detour navigation mesh from scene geometry and answers nearest-point, path and
 * straight-line queries on it. build makes the tiles on several threads, adds them to a new mesh
 * on the calling thread and swaps the finished Impl in as its last step, so a failed build leaves
 * the empty one made by clear. Impl owns the Detour mesh and query object, and startQueries labels
 * the connected polygons before it creates the query. Queries first snap their points onto a
 * polygon, because Detour searches from polygon references; while there is no query object that
 * snap fails.
 */
#include "engine/navigation/nav_mesh.h"

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_impl.h"
#include "engine/navigation/nav_tile_builder.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <thread>

namespace engine {

namespace {

constexpr int kMaxPathPolys = 2048;
constexpr int kMaxStraightPoints = 512;
constexpr int kQueryNodes = 16384;

// Relies on Vec3 keeping x, y and z as consecutive floats, which is how Detour reads a point.
const float* ptr(const Vec3& v) {
    return &v.x;
}

// Smallest number of bits that can number n things: 5 gives 3, since 4 < 5 <= 8, while 0 and 1
// both give 0.
unsigned int bitsFor(unsigned int n) {
    unsigned int bits = 0;
    while ((1u << bits) < n)
        ++bits;
    return bits;
}

} // namespace

float NavPath::length() const {
    float total = 0.0f;
    // Starting at 1 makes an empty path and a single point both measure 0.
    for (std::size_t i = 1; i < points.size(); ++i)
        total += glm::length(points[i] - points[i - 1]);
    return total;
}

NavMesh::Impl::Impl() {
    // A polygon passes when it shares a bit with the include flags and none with the exclude
    // flags, so the walk flag alone decides.
    filter.setIncludeFlags(kNavWalkFlag);
    filter.setExcludeFlags(0);
}

NavMesh::Impl::~Impl() {
    // The query holds a pointer to the mesh, so it goes first. Both calls accept null, which a
    // half-built Impl relies on.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

bool NavMesh::Impl::snapWithin(const Vec3& p, const Vec3& halfExtents, dtPolyRef& ref,
                               Vec3& onMesh) const {
    ref = 0;
    if (!query)
        return false;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no polygon, so the status
    // alone is not enough.
    if (dtStatusFailed(query->findNearestPoly(ptr(p), ptr(halfExtents), &filter, &ref, nearest)) ||
        ref == 0)
        return false;
    onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

bool NavMesh::Impl::snap(const Vec3& p, dtPolyRef& ref, Vec3& onMesh) const {
    const Vec3 base(std::max(settings.agentRadius * 2.0f, 1.0f),
                    std::max(settings.agentHeight, 2.0f),
                    std::max(settings.agentRadius * 2.0f, 1.0f));
    // Small boxes come first, so a point near the mesh stays cheap and only a distant one pays for
    // a wide search. With radius 0.5 and height 2 the half extents run from (1, 2, 1) up to (64,
    // 128, 64).
    for (float scale : {1.0f, 4.0f, 16.0f, 64.0f}) {
        if (snapWithin(p, base * scale, ref, onMesh))
            return true;
    }
    return false;
}

// Flood-fills the polygon links so that polygons joined by them share a label. Labels count up
// from 0 and -1 means not reached yet; the table is indexed by tile slot, then by polygon, as
// decodePolyId splits a reference.
void NavMesh::Impl::findIslands() {
    islands.assign(static_cast<std::size_t>(mesh->getMaxTiles()), {});
    const dtNavMesh& m = *mesh;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        // getTile returns a slot even where no tile was added; a null header marks such a slot,
        // and its label list stays empty.
        if (tile->header)
            islands[static_cast<std::size_t>(t)].assign(
                static_cast<std::size_t>(tile->header->polyCount), -1);
    }
    int next = 0;
    std::vector<dtPolyRef> open;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (!tile->header)
            continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            if (islands[static_cast<std::size_t>(t)][static_cast<std::size_t>(p)] >= 0)
                continue;
            const int label = next++;
            islands[static_cast<std::size_t>(t)][static_cast<std::size_t>(p)] = label;
            // The polygon index sits in the low bits of a reference, so it can be or-ed into the
            // tile's base.
            open.assign(1, m.getPolyRefBase(tile) | static_cast<dtPolyRef>(p));
            while (!open.empty()) {
                const dtPolyRef ref = open.back();
                open.pop_back();
                const dtMeshTile* at = nullptr;
                const dtPoly* poly = nullptr;
                m.getTileAndPolyByRefUnsafe(ref, &at, &poly);
                for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = at->links[l].next) {
                    const dtPolyRef n = at->links[l].ref;
                    unsigned int salt, it, ip;
                    m.decodePolyId(n, salt, it, ip);
                    int& mark = islands[it][ip];
                    if (mark < 0) {
                        // Marking on push rather than on pop keeps a polygon with several
                        // neighbours from entering the list twice. Links also cross tile borders,
                        // so one label can span many tiles.
                        mark = label;
                        open.push_back(n);
                    }
                }
            }
        }
    }
}

bool NavMesh::Impl::startQueries() {
    findIslands();
    query = dtAllocNavMeshQuery();
    return query && dtStatusSucceed(query->init(mesh, kQueryNodes));
}

int NavMesh::Impl::islandOf(dtPolyRef ref) const {
    // The validity check must come before the lookup, because a stale reference could index
    // outside the label table.
    if (!mesh || !mesh->isValidPolyRef(ref))
        return -1;
    unsigned int salt, it, ip;
    mesh->decodePolyId(ref, salt, it, ip);
    return islands[it][ip];
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::clear() {
    impl_ = std::make_unique<Impl>();
}

bool NavMesh::ready() const {
    return impl_ && impl_->query != nullptr;
}

const NavSettings& NavMesh::settings() const {
    return impl_->settings;
}

int NavMesh::tileCount() const {
    return impl_->tiles;
}

int NavMesh::polygonCount() const {
    return impl_->polygons;
}

bool NavMesh::build(const NavMeshBuildInput& input, const NavSettings& settings) {
    clear();
    NavTileGeometry geo;
    std::string error;
    if (!prepareNavGeometry(input, settings, geo, error)) {
        log("navigation: mesh not built: " + error);
        return false;
    }

    const int tileTotal = geo.tilesX * geo.tilesZ;
    std::vector<NavTileData> tiles(static_cast<std::size_t>(tileTotal));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    const auto work = [&] {
        // The atomic counter hands each index to one thread, so the slots of `tiles` need no lock.
        // Once a tile has failed, workers stop taking new ones.
        for (int i = next++; i < tileTotal && !failed; i = next++) {
            std::string tileError;
            // Tiles are numbered row by row: with tilesX = 4, tile 6 is x = 2, z = 1.
            tiles[static_cast<std::size_t>(i)] =
                buildNavTile(geo, settings, i % geo.tilesX, i / geo.tilesX, tileError);
            if (!tileError.empty()) {
                std::lock_guard lock(errorLock);
                // exchange lets just the first failure write `error`; later ones are dropped.
                if (!failed.exchange(true))
                    error = tileError;
            }
        }
    };
    unsigned int threads = settings.buildThreads > 0
                               ? static_cast<unsigned int>(settings.buildThreads)
                               : std::max(1u, std::thread::hardware_concurrency());
    threads = std::min(threads, static_cast<unsigned int>(tileTotal));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread runs `work` too. The joins below must finish before
    // `tiles` and `error` are read without a lock.
    for (unsigned int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();

    int maxPolys = 1;
    for (const NavTileData& t : tiles)
        maxPolys = std::max(maxPolys, t.polygons);
    const unsigned int tileBits = bitsFor(static_cast<unsigned int>(tileTotal));
    const unsigned int polyBits = bitsFor(static_cast<unsigned int>(maxPolys));
    // Detour packs salt, tile and polygon into one 32-bit reference and refuses fewer than 10 salt
    // bits, which leaves 22. For example, 1000 tiles take 10 bits, so a tile may hold up to 4096
    // polygons.
    if (!failed && tileBits + polyBits > 22) {
        failed = true;
        error = "too many tiles and polygons for one mesh; raise cellSize or lower tileSize";
    }
    // Until addTile accepts them the buffers belong to this function, so a return before that
    // point has to free them.
    const auto freeTiles = [&] {
        for (NavTileData& t : tiles)
            dtFree(t.data);
    };
    if (failed) {
        freeTiles();
        log("navigation: mesh not built: " + error);
        return false;
    }

    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    std::copy(geo.bmin, geo.bmin + 3, params.orig);
    params.tileWidth = static_cast<float>(settings.tileSize) * settings.cellSize;
    params.tileHeight = params.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) {
        freeTiles();
        log("navigation: mesh not built: Detour could not set up the tile grid");
        return false;
    }
    for (NavTileData& t : tiles) {
        if (!t.data)
            continue;
        // With DT_TILE_FREE_DATA the mesh owns the buffer once the call succeeds; on failure it is
        // still ours to free.
        if (dtStatusFailed(impl->mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
        } else {
            ++impl->tiles;
            impl->polygons += t.polygons;
        }
        t.data = nullptr;
    }
    if (impl->tiles == 0) {
        log("navigation: mesh not built: nothing in the scene is walkable for this agent");
        return false;
    }
    impl->params = params;
    if (!impl->startQueries()) {
        log("navigation: mesh not built: Detour could not set up path queries");
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

std::optional<Vec3> NavMesh::nearestPoint(const Vec3& p, const Vec3& halfExtents) const {
    dtPolyRef ref;
    Vec3 out;
    if (impl_->snapWithin(p, halfExtents, ref, out))
        return out;
    return std::nullopt;
}

std::optional<Vec3> NavMesh::nearestPoint(const Vec3& p) const {
    dtPolyRef ref;
    Vec3 out;
    if (impl_->snap(p, ref, out))
        return out;
    return std::nullopt;
}

NavPath NavMesh::findPath(const Vec3& start, const Vec3& goal) const {
    NavPath path;
    const Impl& m = *impl_;
    dtPolyRef startRef, goalRef;
    Vec3 from, to;
    if (!m.snap(start, startRef, from) || !m.snap(goal, goalRef, to))
        return path;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    const dtStatus status = m.query->findPath(startRef, goalRef, ptr(from), ptr(to), &m.filter,
                                              polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0)
        return path;
    // An unreachable goal makes Detour return the way to the polygon nearest it, and a corridor
    // longer than kMaxPathPolys is cut off. Either way the last polygon is not the goal's.
    const bool partial = polys[static_cast<std::size_t>(count) - 1] != goalRef ||
                         dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (partial) {
        float closest[3];
        // Pulls the end point onto the last polygon reached, since the straight path has to end
        // inside the corridor.
        if (dtStatusFailed(m.query->closestPointOnPoly(polys[static_cast<std::size_t>(count) - 1],
                                                       ptr(to), closest, nullptr)))
            return path;
        to = Vec3(closest[0], closest[1], closest[2]);
    }
    std::vector<float> corners(kMaxStraightPoints * 3);
    int cornerCount = 0;
    if (dtStatusFailed(m.query->findStraightPath(ptr(from), ptr(to), polys.data(), count,
                                                 corners.data(), nullptr, nullptr, &cornerCount,
                                                 kMaxStraightPoints)))
        return path;
    path.points.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.points.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

NavRaycastHit NavMesh::raycast(const Vec3& start, const Vec3& end) const {
    NavRaycastHit hit;
    hit.position = end;
    const Impl& m = *impl_;
    dtPolyRef startRef;
    Vec3 from;
    // With no mesh near the start the line is blocked at once: a hit at `start` with fraction 0.
    if (!m.snap(start, startRef, from)) {
        hit.hit = true;
        hit.position = start;
        hit.fraction = 0.0f;
        return hit;
    }
    float t = 0.0f;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    dtPolyRef visited[256];
    int visitedCount = 0;
    if (dtStatusFailed(m.query->raycast(startRef, ptr(from), ptr(end), &m.filter, &t, normal,
                                        visited, &visitedCount, 256)))
        return hit;
    // Detour leaves t at FLT_MAX when the line meets no edge before its end.
    if (t == FLT_MAX || t >= 1.0f)
        return hit;
    hit.hit = true;
    hit.fraction = t;
    // Measured from the snapped start: from x = 0 to x = 10 with t = 0.25 gives x = 2.5.
    hit.position = from + (end - from) * t;
    hit.normal = Vec3(normal[0], normal[1], normal[2]);
    if (visitedCount > 0) {
        float h = hit.position.y;
        // The ray is followed in the ground plane, so the interpolated height can be off the
        // surface; the last polygon visited supplies the real one. If that lookup fails, the
        // interpolated height stays.
        if (dtStatusSucceed(
                m.query->getPolyHeight(visited[visitedCount - 1], ptr(hit.position), &h)))
            hit.position.y = h;
    }
    return hit;
}

} // namespace engine
