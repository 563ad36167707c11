#pragma once

#include <cstdint>

namespace engine {

// The game's one source of randomness (xoshiro128**), seeded from the command line or a test, so
// a run with the same seed and inputs rolls the same numbers on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }

    void reseed(std::uint64_t seed);
    std::uint32_t nextU32();
    // Uniform in [0, 1].
    float value();
    // Integer range: min inclusive, max exclusive; returns min when max <= min.
    int range(int min, int max);
    // Float range: both ends inclusive.
    float range(float min, float max);

private:
    std::uint32_t s_[4];
};

} // namespace engine
