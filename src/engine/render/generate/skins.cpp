#include "engine/render/generate/skins.h"

#include "engine/render/generate/noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

int clampSize(int size) {
    return std::clamp(size, 4, 4096);
}

// Fur grain that tiles: value noise on a lattice whose period divides the image.
float grain(int x, int y, int size, std::uint32_t seed) {
    const int period = 32;
    const float fx = static_cast<float>(x) / size * period;
    const float fy = static_cast<float>(y) / size * period;
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float tx = fx - ix, ty = fy - iy;
    auto h = [&](std::int32_t a, std::int32_t b) { return hash2(a % period, b % period, seed); };
    const float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

struct Blob {
    Vec2 centre; // in pixels
    float radius;
};

// Jittered grid of blob centres, one per cell, so marks spread evenly and wrap at the edges.
std::vector<Blob> scatter(int size, int cells, float radiusFraction, std::uint32_t seed) {
    std::vector<Blob> out;
    const float cell = static_cast<float>(size) / cells;
    for (int cy = 0; cy < cells; ++cy) {
        for (int cx = 0; cx < cells; ++cx) {
            const Vec2 jitter{hash2(cx, cy, seed), hash2(cx, cy, seed + 1)};
            const float r = cell * radiusFraction * (0.75f + 0.5f * hash2(cx, cy, seed + 2));
            out.push_back({(Vec2{cx, cy} + 0.15f + jitter * 0.7f) * cell, r});
        }
    }
    return out;
}

// Shortest offset between two points on a torus of `size` pixels.
Vec2 wrapDelta(Vec2 a, Vec2 b, float size) {
    Vec2 d = a - b;
    for (int i = 0; i < 2; ++i) {
        if (d[i] > size * 0.5f) {
            d[i] -= size;
        } else if (d[i] < -size * 0.5f) {
            d[i] += size;
        }
    }
    return d;
}

// Calls fn(x, y, offset from the blob's centre) for every pixel within `reach` of the blob, the
// image wrapping round at its edges; each pixel at most once.
template <typename Fn> void aroundBlob(int size, const Blob& b, float reach, Fn fn) {
    const float s = static_cast<float>(size);
    const auto span = [&](float c, int& first, int& last) {
        first = static_cast<int>(std::floor(c - reach)) - 1;
        last = static_cast<int>(std::ceil(c + reach)) + 1;
        if (last - first + 1 >= size) {
            first = 0;
            last = size - 1;
        }
    };
    int x0, x1, y0, y1;
    span(b.centre.x, x0, x1);
    span(b.centre.y, y0, y1);
    for (int yy = y0; yy <= y1; ++yy) {
        const int y = ((yy % size) + size) % size;
        for (int xx = x0; xx <= x1; ++xx) {
            const int x = ((xx % size) + size) % size;
            fn(x, y, wrapDelta({x + 0.5f, y + 0.5f}, b.centre, s));
        }
    }
}

Vec4 withGrain(const Vec4& c, float g) {
    return {glm::clamp(Vec3(c) * (0.92f + 0.16f * g), 0.0f, 1.0f), c.a};
}

// Coverage 0..1 of the mark colour at a pixel, from the nearest blobs.
template <typename Shape>
ImageData paintBlobs(int size, const Vec4& base, const Vec4& mark, std::uint32_t seed,
                     const std::vector<Blob>& blobs, Shape shape) {
    size = clampSize(size);
    ImageData img(size, size);
    // Each blob only reaches the pixels near it; the strongest blob wins where they overlap.
    std::vector<float> cover(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
    for (const Blob& b : blobs) {
        aroundBlob(size, b, b.radius * 1.6f, [&](int x, int y, Vec2 d) {
            if (glm::dot(d, d) < b.radius * b.radius * 2.5f) {
                float& c = cover[static_cast<std::size_t>(y) * size + x];
                c = std::max(c, shape(d, b));
            }
        });
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vec4 fur = withGrain(base, grain(x, y, size, seed));
            img.set(x, y,
                    glm::mix(fur, withGrain(mark, grain(y, x, size, seed + 7)),
                             cover[static_cast<std::size_t>(y) * size + x]));
        }
    }
    return img;
}

} // namespace

ImageData makeSolidSkin(int size, const Vec4& colour) {
    size = clampSize(size);
    return ImageData(size, size, colour);
}

ImageData makeGradientSkin(int size, const Vec4& top, const Vec4& bottom, std::uint32_t seed) {
    size = clampSize(size);
    ImageData img(size, size);
    for (int y = 0; y < size; ++y) {
        const Vec4 row = glm::mix(top, bottom, static_cast<float>(y) / (size - 1));
        for (int x = 0; x < size; ++x) {
            img.set(x, y, withGrain(row, grain(x, y, size, seed)));
        }
    }
    return img;
}

ImageData makeRosetteSkin(int size, const Vec4& base, const Vec4& mark, std::uint32_t seed) {
    size = clampSize(size);
    const std::vector<Blob> blobs = scatter(size, 4, 0.32f, seed);
    // The ring is broken into a few dark blotches; its inside is a shade darker than the fur.
    const Vec4 inner = glm::mix(base, mark, 0.25f);
    ImageData img = paintBlobs(size, base, mark, seed, blobs, [&](Vec2 d, const Blob& b) {
        const float r = glm::length(d) / b.radius;
        const float angle = std::atan2(d.y, d.x);
        const float phase = hash2(static_cast<std::int32_t>(b.centre.x),
                                  static_cast<std::int32_t>(b.centre.y), seed) *
                            kTau;
        const float broken = 0.5f + 0.5f * std::sin(angle * 4.0f + phase);
        const float ring = 1.0f - smoothstep(0.12f, 0.22f, std::abs(r - 0.8f));
        return ring * smoothstep(0.15f, 0.35f, broken);
    });
    // Darken the rosette centres. Blob by blob, so every pixel still sees them in order.
    for (const Blob& b : blobs) {
        aroundBlob(size, b, b.radius * 0.62f, [&](int x, int y, Vec2 d) {
            const float r = glm::length(d) / b.radius;
            if (r < 0.62f) {
                const Vec4 c = img.get(x, y);
                img.set(x, y, glm::mix(c, inner, 0.5f * (1.0f - smoothstep(0.5f, 0.62f, r))));
            }
        });
    }
    // Small solid spots between the rosettes.
    const std::vector<Blob> dots = scatter(size, 7, 0.1f, seed + 101);
    for (const Blob& b : dots) {
        aroundBlob(size, b, b.radius, [&](int x, int y, Vec2 d) {
            const float r = glm::length(d) / b.radius;
            if (r < 1.0f) {
                img.set(x, y, glm::mix(img.get(x, y), mark, 1.0f - smoothstep(0.7f, 1.0f, r)));
            }
        });
    }
    return img;
}

ImageData makeSpotSkin(int size, const Vec4& base, const Vec4& mark, std::uint32_t seed) {
    size = clampSize(size);
    return paintBlobs(size, base, mark, seed, scatter(size, 5, 0.18f, seed),
                      [](Vec2 d, const Blob& b) {
                          return 1.0f - smoothstep(0.8f, 1.0f, glm::length(d) / b.radius);
                      });
}

ImageData makeSkin(const SkinDescription& skin, int size) {
    if (skin.pattern == "rosettes") {
        return makeRosetteSkin(size, skin.base, skin.mark, skin.seed);
    }
    if (skin.pattern == "spots") {
        return makeSpotSkin(size, skin.base, skin.mark, skin.seed);
    }
    if (skin.pattern == "gradient") {
        return makeGradientSkin(size, skin.base, skin.mark, skin.seed);
    }
    return makeSolidSkin(size, skin.base);
}

} // namespace engine
