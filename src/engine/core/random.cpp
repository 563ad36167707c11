/*
 * Expands a 64-bit seed into four 32-bit words of state, from which nextU32 produces every draw.
 * The other methods only reshape its result, so an added or dropped call shifts all later numbers.
 */
#include "engine/core/random.h"

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint32_t rotl(std::uint32_t x, int k) {
    // k must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined.
    return (x << k) | (x >> (32 - k));
}
} // namespace

void Random::reseed(std::uint64_t seed) {
    std::uint64_t a = splitmix(seed);
    std::uint64_t b = splitmix(seed);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would yield zeros for ever, as the step only xors, shifts and rotates.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) {
        s_[0] = 1;
    }
}

std::uint32_t Random::nextU32() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Random::value() {
    // The top 24 bits fit a float exactly, and the largest, 0xFFFFFF, gives 1.0.
    return static_cast<float>(nextU32() >> 8) / static_cast<float>(0xFFFFFF);
}

int Random::range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened because max - min can overflow an int. For range(3, 7) the span is 4, and a draw of
    // 10 gives 3 + 2 = 5.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(nextU32() % span));
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

} // namespace engine
