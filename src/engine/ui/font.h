#pragma once

#include "engine/core/math.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/overlay.h"
#include "engine/ui/widgets.h"

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A TrueType font baked once into a glyph atlas (Latin-1) at a fixed pixel height; text of any
// size is drawn by scaling those glyphs.
class Font {
public:
    static constexpr int kFirst = 32;
    static constexpr int kCount = 224; // up to U+00FF
    static constexpr float kBakePixels = 48.0f;

    // False and a log line when the file cannot be read or baked.
    bool load(const std::string& path);
    bool valid() const { return valid_; }

    struct Glyph {
        Rect uv;     // in the atlas, 0..1
        Vec2 offset; // of the glyph's top-left from the pen on the baseline, bake pixels, +Y down
        Vec2 size;   // bake pixels
        float advance = 0.0f;
    };
    // Unknown code points read as '?'.
    const Glyph& glyph(char32_t codePoint) const;
    float ascent() const { return ascent_; } // bake pixels above the baseline
    float lineHeight() const { return lineHeight_; }
    // White RGB with the glyphs' coverage in alpha, made on each call (it is uploaded once).
    ImageData atlas() const;

private:
    bool valid_ = false;
    std::array<Glyph, kCount> glyphs_{};
    float ascent_ = 0.0f;
    float lineHeight_ = kBakePixels;
    // One byte a pixel; the RGBA atlas would keep four times as much for the game's lifetime.
    std::vector<std::uint8_t> coverage_;
    int atlasSize_ = 0;
};

// DejaVu Sans regular and bold from the system's font folder, loaded on first use or, after
// preload(), on a worker thread while the game starts.
class FontSet {
public:
    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Reads and bakes both faces in the background; the first use waits for them.
    void preload();
    const Font& regular();
    const Font& bold();
    const Font& get(bool boldFace) { return boldFace ? bold() : regular(); }

private:
    void awaitPreload();

    Font regular_, bold_;
    bool regularTried_ = false, boldTried_ = false;
    std::future<void> preloading_;
};

struct GlyphQuad {
    Rect rect; // screen pixels, +Y down
    Rect uv;
};
struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<float> lineWidths; // pixels
    float height = 0.0f;
};

std::u32string decodeUtf8(std::string_view text);

// Places the glyphs of `text` at `pixelSize` in `rect` (screen pixels): words wrap at the
// rectangle's width when `wrap` (a word longer than a line is cut), explicit newlines break.
TextLayout layoutText(const Font& font, std::string_view text, float pixelSize, const Rect& rect,
                      TextAnchor alignment, bool wrap, float lineSpacing = 1.0f);

} // namespace engine
