#pragma once

// Internal to the physics module: a uniform grid over the ground plane holding every body's
// bounds, for the short queries game code makes all the time (ray casts of a few metres, sphere
// overlaps, the mover's surroundings). In a wide open world with thousands of trees and zones
// this answers them in a few cell lookups, where a bounding volume tree walks a dozen levels.

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

class QueryGrid {
public:
    static constexpr float kCell = 8.0f;
    // Bodies wider than this many cells are kept in one list that every query visits.
    static constexpr int kLargeCells = 16;
    // The cell table grows to cover what is in it, up to this many cells a side; anything
    // beyond shares the border cells.
    static constexpr int kMaxSide = 1024;

    void set(std::uint32_t id, const Vec3& lo, const Vec3& hi);
    void remove(std::uint32_t id);
    bool contains(std::uint32_t id) const { return id < entries_.size() && entries_[id].present; }
    // Whether a box spans few enough cells for query(); larger ones are better scanned.
    static bool small(const Vec3& lo, const Vec3& hi);

    // Calls fn(id) once for each body whose bounds overlap [lo, hi].
    template <class F> void query(const Vec3& lo, const Vec3& hi, F&& fn) const {
        for (const Item& it : large_) {
            if (overlaps(it, lo, hi)) {
                fn(it.id);
            }
        }
        if (cells_.empty()) {
            return;
        }
        const int x0 = clampX(cellOf(lo.x)), x1 = clampX(cellOf(hi.x));
        const int z0 = clampZ(cellOf(lo.z)), z1 = clampZ(cellOf(hi.z));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                for (const Item& it : cells_[index(x, z)]) {
                    // A body in several cells is reported from the first one the query shares.
                    if (x == (it.x0 > x0 ? it.x0 : x0) && z == (it.z0 > z0 ? it.z0 : z0) &&
                        overlaps(it, lo, hi)) {
                        fn(it.id);
                    }
                }
            }
        }
    }

private:
    // A body's bounds as stored in each cell it covers, with its first (clamped) cell.
    struct Item {
        Vec3 lo, hi;
        std::uint32_t id;
        int x0, z0;
    };
    struct Entry {
        Vec3 lo{0.0f}, hi{0.0f};
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1; // unclamped cell range
        bool present = false;
        bool large = false;
    };

    static bool overlaps(const Item& it, const Vec3& lo, const Vec3& hi) {
        return it.lo.x <= hi.x && lo.x <= it.hi.x && it.lo.y <= hi.y && lo.y <= it.hi.y &&
               it.lo.z <= hi.z && lo.z <= it.hi.z;
    }
    static int cellOf(float v);
    int clampX(int x) const {
        return x < originX_ ? originX_ : x >= originX_ + sideX_ ? originX_ + sideX_ - 1 : x;
    }
    int clampZ(int z) const {
        return z < originZ_ ? originZ_ : z >= originZ_ + sideZ_ ? originZ_ + sideZ_ - 1 : z;
    }
    std::size_t index(int x, int z) const {
        return static_cast<std::size_t>(z - originZ_) * static_cast<std::size_t>(sideX_) +
               static_cast<std::size_t>(x - originX_);
    }
    // Makes the table cover cells [x0, x1] x [z0, z1] as far as the size limit allows.
    void cover(int x0, int x1, int z0, int z1);
    void unlink(std::uint32_t id, const Entry& e);
    void link(std::uint32_t id, const Entry& e);
    // Copies new bounds into every cell's item of a body that stays in the same cells.
    void refresh(std::uint32_t id, const Entry& e);

    std::vector<Entry> entries_;
    std::vector<std::vector<Item>> cells_; // row-major by z
    std::vector<Item> large_;
    int originX_ = 0, originZ_ = 0, sideX_ = 0, sideZ_ = 0;
};

} // namespace engine
