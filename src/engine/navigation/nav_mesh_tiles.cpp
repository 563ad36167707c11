/*
 * Turns a built navigation mesh into one block of bytes and back again. Saving writes a grid
 * record, then for each filled tile slot a small record followed by Detour's raw tile bytes.
 * Loading reads the same order through a bounds-checked reader, compares each tile's header with
 * its record and its size, and adds a copy to a fresh Detour mesh. That mesh becomes the current
 * one only after the last tile is in and the path queries are set up, so a failed load leaves no
 * half-filled mesh behind.
 */
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_impl.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// The tile grid, then per tile its grid place, size and Detour's own data.
struct SavedGrid {
    float orig[3];
    float tileWidth;
    float tileHeight;
    std::int32_t maxTiles;
    std::int32_t maxPolys;
    std::int32_t tileCount;
};

// Repeats the place held in the tile's own header, so loadTiles can compare the two. The grid
// record takes 32 bytes and this one 16, so two tiles of 1000 and 600 bytes save as 32 + 16 + 1000
// + 16 + 600 = 1664 bytes.
struct SavedTile {
    std::int32_t x;
    std::int32_t y;
    std::int32_t layer;
    std::int32_t size;
};

// Appends the value as it lies in memory, so T must be trivially copyable and the bytes follow
// this machine's byte order and struct layout.
template <class T> void put(std::vector<unsigned char>& out, const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    template <class T> bool get(T& value) {
        // at_ never passes the end, so the subtraction cannot wrap, and comparing what is left
        // avoids the overflow that at_ + n could have.
        if (bytes_.size() - at_ < sizeof(T))
            return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    const unsigned char* take(std::size_t n) {
        if (bytes_.size() - at_ < n)
            return nullptr;
        // Points into the caller's vector at whatever offset the reading has reached, so it lasts
        // only as long as that vector and may not be aligned for a struct.
        const unsigned char* p = bytes_.data() + at_;
        at_ += n;
        return p;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    const std::vector<unsigned char>& bytes_;
    std::size_t at_ = 0;
};

// The size Detour lays a tile out in from its header's counts; a tile whose data is any other
// size would make Detour read past its end.
long long expectedTileSize(const dtMeshHeader& h) {
    // Detour pads each array to a multiple of four bytes. The counts must have passed
    // countsPlausible before this runs.
    const auto part = [](long long itemSize, int count) {
        return static_cast<long long>(dtAlign4(static_cast<int>(itemSize * count)));
    };
    return dtAlign4(sizeof(dtMeshHeader)) + part(sizeof(float) * 3, h.vertCount) +
           part(sizeof(dtPoly), h.polyCount) + part(sizeof(dtLink), h.maxLinkCount) +
           part(sizeof(dtPolyDetail), h.detailMeshCount) +
           part(sizeof(float) * 3, h.detailVertCount) + part(4, h.detailTriCount) +
           part(sizeof(dtBVNode), h.bvNodeCount) +
           part(sizeof(dtOffMeshConnection), h.offMeshConCount);
}

bool countsPlausible(const dtMeshHeader& h, int size) {
    // Each counted item takes at least one byte, so no count can be larger than the whole tile.
    for (int n : {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount, h.offMeshConCount}) {
        if (n < 0 || n > size)
            return false;
    }
    return true;
}

} // namespace

std::vector<unsigned char> NavMesh::saveTiles() const {
    std::vector<unsigned char> out;
    if (!ready())
        return out;
    const dtNavMesh& m = *impl_->mesh;
    const dtNavMeshParams& p = impl_->params;
    SavedGrid grid{{p.orig[0], p.orig[1], p.orig[2]},
                   p.tileWidth,
                   p.tileHeight,
                   p.maxTiles,
                   p.maxPolys,
                   impl_->tiles};
    put(out, grid);
    // In tile-slot order, so restoring hands out the same slots and so the same polygon refs.
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        // A slot without a header is free, and nothing is written for it.
        if (!tile->header)
            continue;
        put(out, SavedTile{tile->header->x, tile->header->y, tile->header->layer, tile->dataSize});
        out.insert(out.end(), tile->data, tile->data + tile->dataSize);
    }
    return out;
}

bool NavMesh::loadTiles(const std::vector<unsigned char>& bytes, const NavSettings& settings,
                        std::string& error) {
    // The mesh held so far goes before the first byte is read, so false always means the old mesh
    // is gone too.
    clear();
    Reader in(bytes);
    SavedGrid grid{};
    if (!in.get(grid) || grid.maxTiles <= 0 || grid.maxPolys <= 0 || grid.tileCount <= 0 ||
        grid.tileCount > grid.maxTiles) {
        error = "the tile grid is unreadable";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    std::memcpy(impl->params.orig, grid.orig, sizeof grid.orig);
    impl->params.tileWidth = grid.tileWidth;
    impl->params.tileHeight = grid.tileHeight;
    impl->params.maxTiles = grid.maxTiles;
    impl->params.maxPolys = grid.maxPolys;
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(&impl->params))) {
        error = "Detour could not set up the tile grid";
        return false;
    }
    for (int i = 0; i < grid.tileCount; ++i) {
        SavedTile saved{};
        const unsigned char* data = nullptr;
        // The size is tested before it is cast to an unsigned type, which also turns away negative
        // values, and it must cover the header copied out below.
        if (!in.get(saved) || saved.size < static_cast<int>(sizeof(dtMeshHeader)) ||
            !(data = in.take(static_cast<std::size_t>(saved.size)))) {
            error = "tile " + std::to_string(i) + " is cut short";
            return false;
        }
        // Copied out because the bytes in the block may not be aligned for dtMeshHeader.
        dtMeshHeader header;
        std::memcpy(&header, data, sizeof header);
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION ||
            header.x != saved.x || header.y != saved.y || header.layer != saved.layer ||
            header.polyCount > grid.maxPolys || !countsPlausible(header, saved.size) ||
            expectedTileSize(header) != saved.size) {
            error = "tile " + std::to_string(i) + " does not hold Detour tile data";
            return false;
        }
        // Detour keeps the pointer it is given and writes links into the tile, so it needs its own
        // block. DT_TILE_FREE_DATA makes the mesh release it with dtFree, hence dtAlloc here.
        auto* copy = static_cast<unsigned char*>(dtAlloc(saved.size, DT_ALLOC_PERM));
        if (!copy) {
            error = "out of memory";
            return false;
        }
        std::memcpy(copy, data, static_cast<std::size_t>(saved.size));
        if (dtStatusFailed(impl->mesh->addTile(copy, saved.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // A refused tile still belongs to this function; only a successful addTile hands it
            // over.
            dtFree(copy);
            error = "Detour refused tile " + std::to_string(i);
            return false;
        }
        ++impl->tiles;
        impl->polygons += header.polyCount;
    }
    if (!in.atEnd()) {
        error = "there are bytes after the last tile";
        return false;
    }
    // Comes after the last tile because islands are labelled across the whole mesh.
    if (!impl->startQueries()) {
        error = "Detour could not set up path queries";
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

} // namespace engine
