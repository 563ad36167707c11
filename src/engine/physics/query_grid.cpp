#include "engine/physics/query_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

int QueryGrid::cellOf(float v) {
    // Far-away or broken coordinates land in the outermost cells rather than overflow.
    float c = std::floor(v / kCell);
    return static_cast<int>(std::clamp(c, -1.0e6f, 1.0e6f));
}

bool QueryGrid::small(const Vec3& lo, const Vec3& hi) {
    return cellOf(hi.x) - cellOf(lo.x) < kLargeCells && cellOf(hi.z) - cellOf(lo.z) < kLargeCells;
}

void QueryGrid::cover(int x0, int x1, int z0, int z1) {
    if (!cells_.empty() && x0 >= originX_ && x1 < originX_ + sideX_ && z0 >= originZ_ &&
        z1 < originZ_ + sideZ_) {
        return;
    }
    // The new table is sized from what its bodies take up, not from the old table: padding the
    // old one at every regrowth compounded to several times the world's area (megabytes of
    // empty cells for a valley of trees).
    int ox0 = x0, ox1 = x1, oz0 = z0, oz1 = z1;
    for (const Entry& e : entries_) {
        if (e.present && !e.large) {
            ox0 = std::min(ox0, e.x0);
            ox1 = std::max(ox1, e.x1);
            oz0 = std::min(oz0, e.z0);
            oz1 = std::max(oz1, e.z1);
        }
    }
    // A quarter to spare on each side, so that a world filling up regrows a few times at most.
    auto span = [](int lo, int hi, int oldLo, int oldSide, int& newLo, int& newHi) {
        const int pad = std::max(4, (hi - lo) / 4);
        newLo = lo - pad;
        newHi = hi + pad;
        if (newHi - newLo + 1 <= kMaxSide) {
            return;
        }
        // Too wide (a body far off): keep the old table inside and grow towards the rest as far
        // as allowed; what lies beyond shares the border cells.
        const int keepLo = oldSide > 0 ? oldLo : lo;
        const int keepHi = oldSide > 0 ? oldLo + oldSide - 1 : lo;
        const int room = kMaxSide - (keepHi - keepLo + 1);
        newLo = keepLo - std::min(room / 2, keepLo - newLo);
        newHi = std::min(newHi, newLo + kMaxSide - 1);
    };
    int nx0 = 0, nx1 = 0, nz0 = 0, nz1 = 0;
    span(ox0, ox1, originX_, sideX_, nx0, nx1);
    span(oz0, oz1, originZ_, sideZ_, nz0, nz1);
    if (!cells_.empty() && nx0 == originX_ && nz0 == originZ_ && nx1 - nx0 + 1 == sideX_ &&
        nz1 - nz0 + 1 == sideZ_) {
        return; // at the limit already
    }
    for (std::uint32_t id = 0; id < entries_.size(); ++id) {
        if (entries_[id].present && !entries_[id].large) {
            unlink(id, entries_[id]);
        }
    }
    originX_ = nx0;
    originZ_ = nz0;
    sideX_ = nx1 - nx0 + 1;
    sideZ_ = nz1 - nz0 + 1;
    cells_.assign(static_cast<std::size_t>(sideX_) * static_cast<std::size_t>(sideZ_), {});
    for (std::uint32_t id = 0; id < entries_.size(); ++id) {
        if (entries_[id].present && !entries_[id].large) {
            link(id, entries_[id]);
        }
    }
}

void QueryGrid::unlink(std::uint32_t id, const Entry& e) {
    auto drop = [id](std::vector<Item>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].id == id) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    };
    if (e.large) {
        drop(large_);
        return;
    }
    for (int z = clampZ(e.z0); z <= clampZ(e.z1); ++z) {
        for (int x = clampX(e.x0); x <= clampX(e.x1); ++x) {
            drop(cells_[index(x, z)]);
        }
    }
}

void QueryGrid::link(std::uint32_t id, const Entry& e) {
    if (e.large) {
        large_.push_back({e.lo, e.hi, id, 0, 0});
        return;
    }
    const int x0 = clampX(e.x0), z0 = clampZ(e.z0);
    for (int z = z0; z <= clampZ(e.z1); ++z) {
        for (int x = x0; x <= clampX(e.x1); ++x) {
            cells_[index(x, z)].push_back({e.lo, e.hi, id, x0, z0});
        }
    }
}

void QueryGrid::refresh(std::uint32_t id, const Entry& e) {
    auto update = [&](std::vector<Item>& list) {
        for (Item& it : list) {
            if (it.id == id) {
                it.lo = e.lo;
                it.hi = e.hi;
                return;
            }
        }
    };
    if (e.large) {
        update(large_);
        return;
    }
    for (int z = clampZ(e.z0); z <= clampZ(e.z1); ++z) {
        for (int x = clampX(e.x0); x <= clampX(e.x1); ++x) {
            update(cells_[index(x, z)]);
        }
    }
}

void QueryGrid::set(std::uint32_t id, const Vec3& lo, const Vec3& hi) {
    if (id >= entries_.size()) {
        entries_.resize(id + 1);
    }
    Entry& e = entries_[id];
    int x0 = cellOf(lo.x), x1 = cellOf(hi.x), z0 = cellOf(lo.z), z1 = cellOf(hi.z);
    bool large = x1 - x0 >= kLargeCells || z1 - z0 >= kLargeCells;
    if (e.present && e.large == large &&
        (large || (e.x0 == x0 && e.x1 == x1 && e.z0 == z0 && e.z1 == z1))) {
        e.lo = lo;
        e.hi = hi;
        refresh(id, e);
        return;
    }
    if (e.present) {
        unlink(id, e);
        e.present = false;
    }
    e.lo = lo;
    e.hi = hi;
    e.large = large;
    e.x0 = x0;
    e.x1 = x1;
    e.z0 = z0;
    e.z1 = z1;
    if (!large) {
        cover(x0, x1, z0, z1);
    }
    e.present = true;
    link(id, e);
}

void QueryGrid::remove(std::uint32_t id) {
    if (!contains(id)) {
        return;
    }
    Entry& e = entries_[id];
    unlink(id, e);
    e.present = false;
}

} // namespace engine
