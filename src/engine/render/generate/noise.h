#pragma once

#include <cstdint>

namespace engine {

// Deterministic 2D noise for terrain and textures: the same seed and coordinates give the same
// value on every machine (integer hashing, no tables, no global state).

// Hash of a lattice point, uniform in [0, 1).
float hash2(std::int32_t x, std::int32_t y, std::uint32_t seed);
// Value noise with smoothstep interpolation, in [0, 1]; period 1 on the lattice.
float valueNoise(float x, float y, std::uint32_t seed);
// Gradient (Perlin) noise, roughly in [-1, 1], 0 on lattice points.
float perlinNoise(float x, float y, std::uint32_t seed);

struct FractalSettings {
    int octaves = 4;
    float lacunarity = 2.0f;
    float gain = 0.5f;
};
// Sum of Perlin octaves, normalised to roughly [-1, 1].
float fbm(float x, float y, std::uint32_t seed, const FractalSettings& settings = {});
// Ridged multifractal: sharp crests where the noise crosses zero, in [0, 1].
float ridged(float x, float y, std::uint32_t seed, const FractalSettings& settings = {});

float smoothstep(float edge0, float edge1, float x);

} // namespace engine
