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
    int nx0 = cells_.empty() ? x0 : std::min(x0, originX_);
    int nz0 = cells_.empty() ? z0 : std::min(z0, originZ_);
    int nx1 = cells_.empty() ? x1 : std::max(x1, originX_ + sideX_ - 1);
    int nz1 = cells_.empty() ? z1 : std::max(z1, originZ_ + sideZ_ - 1);
    // Room to spare so a world filling up does not regrow at every body.
    int padX = std::max(4, (nx1 - nx0) / 2), padZ = std::max(4, (nz1 - nz0) / 2);
    nx0 -= padX;
    nx1 += padX;
    nz0 -= padZ;
    nz1 += padZ;
    auto limit = [](int& lo, int& hi, int oldLo, int oldSide) {
        if (hi - lo + 1 <= kMaxSide) {
            return;
        }
        // Keep the old table inside and grow towards the new body as far as allowed.
        int keepLo = oldSide > 0 ? oldLo : lo, keepHi = oldSide > 0 ? oldLo + oldSide - 1 : lo;
        int room = kMaxSide - (keepHi - keepLo + 1);
        int below = std::min(room / 2, keepLo - lo);
        lo = keepLo - below;
        hi = std::min(hi, lo + kMaxSide - 1);
    };
    limit(nx0, nx1, originX_, sideX_);
    limit(nz0, nz1, originZ_, sideZ_);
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
