/*
 * Produces the light, fog and sky values for three times of day and blends between two such sets.
 * The sunset and night presets start from a default Environment and overwrite chosen fields, so
 * they inherit the rest; preset() picks one by name. lerp() then mixes two complete sets into a
 * new one for a transition. Results are returned by value and nothing is kept between calls.
 */
#include "engine/render/render_types.h"

namespace engine {

// Day is the struct's own defaults, so changing a default also changes the other presets wherever
// they leave that field alone, such as shadowDistance.
Environment Environment::day() {
    return Environment{};
}

Environment Environment::sunset() {
    Environment e;
    e.sunDirection = glm::normalize(Vec3{-0.85f, -0.18f, 0.5f});
    e.sunColour = {1.0f, 0.62f, 0.38f};
    e.sunIntensity = 0.75f;
    e.shadowStrength = 0.6f;
    e.ambientSky = {0.55f, 0.45f, 0.55f};
    e.ambientGround = {0.3f, 0.24f, 0.24f};
    e.ambientIntensity = 0.5f;
    e.fogColour = {0.85f, 0.62f, 0.52f};
    e.skyZenith = {0.28f, 0.3f, 0.55f};
    e.skyHorizon = {0.95f, 0.6f, 0.42f};
    e.skyGround = {0.45f, 0.36f, 0.38f};
    e.sunDiscSize = 0.035f;
    return e;
}

Environment Environment::night() {
    // Moonlight: a weak cold key light and a blue ambient, dark fog that still outlines hills.
    Environment e;
    e.sunDirection = glm::normalize(Vec3{0.3f, -0.7f, -0.6f});
    e.sunColour = {0.55f, 0.65f, 0.95f};
    e.sunIntensity = 0.35f;
    e.shadowStrength = 0.5f;
    e.ambientSky = {0.2f, 0.26f, 0.42f};
    e.ambientGround = {0.08f, 0.09f, 0.14f};
    e.ambientIntensity = 0.55f;
    e.fogColour = {0.06f, 0.08f, 0.15f};
    e.fogStart = 40.0f;
    e.fogEnd = 220.0f;
    e.skyZenith = {0.01f, 0.015f, 0.05f};
    e.skyHorizon = {0.06f, 0.08f, 0.15f};
    e.skyGround = {0.03f, 0.035f, 0.06f};
    e.sunDiscSize = 0.015f;
    e.stars = 1.0f;
    return e;
}

// The match is exact and case-sensitive; an unknown name gives nullopt and no fallback preset.
std::optional<Environment> Environment::preset(std::string_view name) {
    if (name == "day") {
        return day();
    }
    if (name == "sunset") {
        return sunset();
    }
    if (name == "night") {
        return night();
    }
    return std::nullopt;
}

// The negated test below also sends a NaN t to `a`, so it cannot reach the mixed fields.
Environment Environment::lerp(const Environment& a, const Environment& b, float t) {
    // The ends are exact so that a finished transition is the preset itself.
    if (!(t > 0.0f)) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    const auto mix = [t](const auto& x, const auto& y) { return x + (y - x) * t; };
    // A field without a mix line below switches from a's value to b's at t = 0.5.
    Environment e = t < 0.5f ? a : b;
    const Vec3 dir = mix(a.sunDirection, b.sunDirection);
    // Opposite directions cancel half-way: (0, -1, 0) and (0, 1, 0) mix to zero at t = 0.5, which
    // has no direction to normalise, so b's is taken.
    e.sunDirection = glm::length(dir) > 1e-4f ? glm::normalize(dir) : b.sunDirection;
    e.sunColour = mix(a.sunColour, b.sunColour);
    e.sunIntensity = mix(a.sunIntensity, b.sunIntensity);
    e.shadowDistance = mix(a.shadowDistance, b.shadowDistance);
    e.shadowStrength = mix(a.shadowStrength, b.shadowStrength);
    e.ambientSky = mix(a.ambientSky, b.ambientSky);
    e.ambientGround = mix(a.ambientGround, b.ambientGround);
    e.ambientIntensity = mix(a.ambientIntensity, b.ambientIntensity);
    e.fogColour = mix(a.fogColour, b.fogColour);
    e.fogStart = mix(a.fogStart, b.fogStart);
    e.fogEnd = mix(a.fogEnd, b.fogEnd);
    e.skyZenith = mix(a.skyZenith, b.skyZenith);
    e.skyHorizon = mix(a.skyHorizon, b.skyHorizon);
    e.skyGround = mix(a.skyGround, b.skyGround);
    e.sunDiscSize = mix(a.sunDiscSize, b.sunDiscSize);
    e.stars = mix(a.stars, b.stars);
    return e;
}

} // namespace engine
