/*
 * Turns integer cells and a seed into repeatable pseudo-random numbers and builds smooth 2D fields
 * from them. Value noise blends the hashed numbers of a cell's four corners, while gradient noise
 * uses the same hash to pick a slope for each corner. The two fractal sums then layer gradient
 * noise, changing frequency and amplitude from octave to octave.
 */
#include "engine/render/generate/noise.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Works in unsigned arithmetic, so negative cells and overflow simply wrap. The constant added to
// the seed matters because mix maps 0 to 0: without it, seed 0 at cell (0, 0) would hash to 0.
std::uint32_t latticeHash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return mix(static_cast<std::uint32_t>(x) * 0x8da6b343U ^
               static_cast<std::uint32_t>(y) * 0xd8163841U ^ mix(seed + 0x9e3779b9U));
}

float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float gradient(std::int32_t ix, std::int32_t iy, float dx, float dy, std::uint32_t seed) {
    // Eight directions: enough for terrain and cheap.
    switch (latticeHash(ix, iy, seed) & 7U) {
    case 0:
        return dx + dy;
    case 1:
        return dx - dy;
    case 2:
        return -dx + dy;
    case 3:
        return -dx - dy;
    case 4:
        // The factor gives the axis directions the same length as the diagonals.
        return dx * 1.41421356f;
    case 5:
        return -dx * 1.41421356f;
    case 6:
        return dy * 1.41421356f;
    default:
        return -dy * 1.41421356f;
    }
}

} // namespace

float hash2(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // The 24 bits kept fit a float exactly, so rounding cannot lift the result to 1.
    return static_cast<float>(latticeHash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float smoothstep(float edge0, float edge1, float x) {
    // Equal edges would divide by zero, so they act as a hard step. Reversed edges give a falling
    // ramp: edges 1 and 0 at x = 0.25 give t = 0.75.
    if (edge0 == edge1) {
        return x < edge0 ? 0.0f : 1.0f;
    }
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float valueNoise(float x, float y, std::uint32_t seed) {
    // Floor rather than a bare cast, which rounds towards zero: x = -0.25 belongs to cell -1 with
    // tx = 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    const float a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
    const float c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float perlinNoise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float dx = x - fx, dy = y - fy;
    const float u = fade(dx), v = fade(dy);
    const float a = gradient(ix, iy, dx, dy, seed);
    const float b = gradient(ix + 1, iy, dx - 1.0f, dy, seed);
    const float c = gradient(ix, iy + 1, dx, dy - 1.0f, seed);
    const float d = gradient(ix + 1, iy + 1, dx - 1.0f, dy - 1.0f, seed);
    const float ab = a + (b - a) * u, cd = c + (d - c) * u;
    // Eight-direction gradients peak near 1.41; scale back to about [-1, 1].
    return std::clamp((ab + (cd - ab) * v) * 0.7071f, -1.0f, 1.0f);
}

float fbm(float x, float y, std::uint32_t seed, const FractalSettings& s) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f, f = 1.0f;
    for (int o = 0; o < std::max(s.octaves, 1); ++o) {
        sum += amplitude * perlinNoise(x * f, y * f, seed + static_cast<std::uint32_t>(o) * 1013U);
        norm += amplitude;
        amplitude *= s.gain;
        f *= s.lacunarity;
    }
    return sum / norm;
}

float ridged(float x, float y, std::uint32_t seed, const FractalSettings& s) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f, f = 1.0f, weight = 1.0f;
    for (int o = 0; o < std::max(s.octaves, 1); ++o) {
        float r = 1.0f -
                  std::abs(perlinNoise(x * f, y * f, seed + static_cast<std::uint32_t>(o) * 7919U));
        r *= r;
        // Finer octaves only roughen what the coarse ones already raised.
        const float contribution = r * weight;
        // Uses this octave's own height, before weighting: noise 0.5 gives r = 0.25 and a weight
        // of 0.375 for the next octave.
        weight = std::clamp(r * 1.5f, 0.0f, 1.0f);
        sum += contribution * amplitude;
        norm += amplitude;
        amplitude *= s.gain;
        f *= s.lacunarity;
    }
    return std::clamp(sum / norm, 0.0f, 1.0f);
}

} // namespace engine
