/*
 * Compares QueryGrid with a linear scan over the same boxes. Each body is written both to the grid
 * and to a plain vector indexed by id, so the two must be changed together or the comparison means
 * nothing. Boxes are placed at random, some are removed, some placed again and one enlarged, and
 * then 300 box queries must give equal id lists.
 */
#include "engine/physics/query_grid.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace engine;

namespace {

struct Box {
    Vec3 lo, hi;
    bool present = false;
};

std::vector<std::uint32_t> bruteForce(const std::vector<Box>& boxes, const Vec3& lo,
                                      const Vec3& hi) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t id = 0; id < boxes.size(); ++id) {
        const Box& b = boxes[id];
        // The comparisons are inclusive, so boxes that only touch count as overlapping and the
        // grid has to agree.
        if (b.present && b.lo.x <= hi.x && lo.x <= b.hi.x && b.lo.y <= hi.y && lo.y <= b.hi.y &&
            b.lo.z <= hi.z && lo.z <= b.hi.z) {
            out.push_back(id);
        }
    }
    return out;
}

std::vector<std::uint32_t> fromGrid(const QueryGrid& grid, const Vec3& lo, const Vec3& hi) {
    std::vector<std::uint32_t> out;
    grid.query(lo, hi, [&](std::uint32_t id) { out.push_back(id); });
    // Sorting matches the scan's ascending ids. Duplicates are kept on purpose: an id reported
    // twice makes the lists differ.
    std::sort(out.begin(), out.end());
    return out;
}

// The table regrows as bodies arrive far apart, shrinks its spare room, and clamps at its size
// limit; whatever the order, every query finds exactly the overlapping bodies, each once.
TEST(QueryGrid, AnswersLikeAScanWhileTheTableRegrows) {
    struct Spread {
        const char* name;
        float centre;
        float radius;
    };
    for (const Spread& s : {Spread{"valley", 0.0f, 300.0f}, Spread{"off-centre", 900.0f, 150.0f},
                            Spread{"wider than the table limit", 0.0f, 6000.0f}}) {
        SCOPED_TRACE(s.name);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> at(s.centre - s.radius, s.centre + s.radius);
        std::uniform_real_distribution<float> size(0.2f, 12.0f);
        QueryGrid grid;
        std::vector<Box> boxes(600);
        auto place = [&](std::uint32_t id) {
            const Vec3 c{at(rng), size(rng), at(rng)};
            const Vec3 half{size(rng), size(rng), size(rng)};
            boxes[id] = {c - half, c + half, true};
            grid.set(id, c - half, c + half);
        };
        for (std::uint32_t id = 0; id < boxes.size(); ++id) {
            place(id);
        }
        // Some go, some move, one becomes large.
        for (std::uint32_t id = 0; id < boxes.size(); id += 7) {
            grid.remove(id);
            boxes[id].present = false;
        }
        // Ids run 3, 14, 25 and so on. Id 14 was removed just above as a multiple of 7, so this
        // also covers setting a removed id again.
        for (std::uint32_t id = 3; id < boxes.size(); id += 11) {
            place(id);
        }
        boxes[5] = {Vec3{-400.0f}, Vec3{400.0f}, true};
        grid.set(5, boxes[5].lo, boxes[5].hi);

        for (int q = 0; q < 300; ++q) {
            const Vec3 c{at(rng), size(rng), at(rng)};
            // Every tenth query is eight times larger, with a half size of up to 96.
            const Vec3 half = Vec3{size(rng)} * (q % 10 == 0 ? 8.0f : 1.0f);
            ASSERT_EQ(fromGrid(grid, c - half, c + half), bruteForce(boxes, c - half, c + half))
                << "query " << q;
        }
    }
}

} // namespace
