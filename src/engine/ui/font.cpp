/*
 * Bakes font files into a glyph atlas with metrics and turns UTF-8 text into textured quads that
 * refer to it. Loading does the costly work once and keeps metrics in bake pixels, which layout
 * then scales to the requested size. Text is decoded to code points, split into lines, then
 * aligned and placed glyph by glyph. The two faces load on first use or on a worker, and both
 * accessors wait for that worker before touching a face.
 */
#include "engine/ui/font.h"

#include "engine/core/log.h"

#include <fstream>
#include <iterator>
#include <stb/stb_truetype.h>

namespace engine {

namespace {
constexpr int kAtlasSize = 512;
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
} // namespace

// valid_ is cleared first, so a failed reload leaves the font invalid even though the older glyphs
// and coverage stay in place.
bool Font::load(const std::string& path) {
    valid_ = false;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        log("UI: cannot read the font " + path);
        return false;
    }
    std::vector<unsigned char> coverage(kAtlasSize * kAtlasSize);
    std::array<stbtt_bakedchar, kCount> baked{};
    const int rows = stbtt_BakeFontBitmap(data.data(), 0, kBakePixels, coverage.data(), kAtlasSize,
                                          kAtlasSize, kFirst, kCount, baked.data());
    // stb_truetype returns the first unused row when all glyphs fit, and zero or a negative number
    // otherwise.
    if (rows <= 0) {
        log("UI: the glyphs of " + path + " do not fit the atlas");
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    ascent_ = static_cast<float>(ascent) * scale;
    // descent is negative for a font that reaches below the baseline, so subtracting it adds
    // height. The scale maps ascent - descent to 48 pixels, which makes this 48 plus the scaled
    // gap.
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;

    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (int i = 0; i < kCount; ++i) {
        const auto& b = baked[static_cast<std::size_t>(i)];
        Glyph& g = glyphs_[static_cast<std::size_t>(i)];
        // Atlas pixels become fractions here: x0 = 128 in the 512 atlas gives 0.25. Offset and
        // size stay in bake pixels.
        g.uv = Rect{b.x0 * inv, b.y0 * inv, (b.x1 - b.x0) * inv, (b.y1 - b.y0) * inv};
        g.offset = Vec2(b.xoff, b.yoff);
        g.size = Vec2(b.x1 - b.x0, b.y1 - b.y0);
        g.advance = b.xadvance;
    }
    coverage_.assign(coverage.begin(), coverage.end());
    atlasSize_ = kAtlasSize;
    valid_ = true;
    return true;
}

ImageData Font::atlas() const {
    if (atlasSize_ <= 0) {
        return ImageData{};
    }
    ImageData image(atlasSize_, atlasSize_, Vec4(1.0f, 1.0f, 1.0f, 0.0f));
    for (std::size_t p = 0; p < coverage_.size(); ++p) {
        image.pixels[p * 4 + 3] = coverage_[p];
    }
    return image;
}

const Font::Glyph& Font::glyph(char32_t codePoint) const {
    // Control characters, newline included, are replaced too. The check keeps the index inside the
    // table: U+0020 is slot 0 and U+00FF slot 223.
    if (codePoint < kFirst || codePoint >= static_cast<char32_t>(kFirst + kCount)) {
        codePoint = U'?';
    }
    return glyphs_[codePoint - kFirst];
}

FontSet::~FontSet() {
    // The worker writes regular_ and bold_ through this, so it has to finish before they are
    // destroyed.
    awaitPreload();
}

void FontSet::preload() {
    if (preloading_.valid() || regularTried_ || boldTried_) {
        return;
    }
    // Set before the worker starts, so the accessors don't load the faces again. The flags mean
    // tried, not loaded: a failed file isn't retried.
    regularTried_ = boldTried_ = true;
    preloading_ = std::async(std::launch::async, [this] {
        regular_.load(kRegularPath);
        bold_.load(kBoldPath);
    });
}

void FontSet::awaitPreload() {
    if (preloading_.valid()) {
        preloading_.get();
    }
}

const Font& FontSet::regular() {
    awaitPreload();
    if (!regularTried_) {
        regularTried_ = true;
        regular_.load(kRegularPath);
    }
    return regular_;
}

const Font& FontSet::bold() {
    awaitPreload();
    if (!boldTried_) {
        boldTried_ = true;
        if (!bold_.load(kBoldPath)) {
            return regular();
        }
    }
    // After a failed bold load, later calls also get the regular face, which may itself be
    // invalid; layoutText checks for that.
    return bold_.valid() ? bold_ : regular();
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
        // A stray continuation byte, or a lead byte whose sequence runs past the end, costs one
        // byte and yields one '?'. The limit is one higher for ASCII, so the last byte of the text
        // still passes.
        if (extra < 0 ||
            i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The shifted mask strips the length bits from the lead byte. For C3 A9, 0xC3 & 0x1F is 3,
        // then 3 << 6 | 0x29 is 233, U+00E9.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(ok ? cp : U'?');
        // A broken sequence skips only its lead byte, so the byte that broke it is decoded in its
        // own right.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

namespace {

struct Line {
    std::size_t begin = 0, end = 0; // code point range, trailing spaces excluded
    float width = 0.0f;
};

std::vector<Line> breakLines(const Font& font, const std::u32string& text, float scale,
                             float maxWidth, bool wrap) {
    std::vector<Line> lines;
    auto advance = [&](char32_t c) { return font.glyph(c).advance * scale; };
    auto widthOf = [&](std::size_t b, std::size_t e) {
        float w = 0.0f;
        for (std::size_t i = b; i < e; ++i) {
            w += advance(text[i]);
        }
        return w;
    };
    std::size_t start = 0;
    // The <= gives a text that ends in a newline its last empty line: "a\n" makes two lines.
    while (start <= text.size()) {
        std::size_t nl = text.find(U'\n', start);
        if (nl == std::u32string::npos) {
            nl = text.size();
        }
        // One paragraph: greedy word wrap.
        std::size_t lineBegin = start;
        float width = 0.0f;
        std::size_t lastBreak = std::u32string::npos; // index of a space in the line
        for (std::size_t i = start; i < nl; ++i) {
            const float a = advance(text[i]);
            // Spaces never trigger a wrap, and i > lineBegin prevents one before the line's first
            // character. With glyphs 10 wide and maxWidth 45, "aa bb" overflows at index 4: the
            // line ends at the space, index 2, and the next begins at 3.
            if (wrap && text[i] != U' ' && width + a > maxWidth && i > lineBegin) {
                std::size_t cut = i;
                std::size_t next = i;
                if (lastBreak != std::u32string::npos) {
                    cut = lastBreak;
                    next = lastBreak + 1;
                }
                std::size_t e = cut;
                while (e > lineBegin && text[e - 1] == U' ') {
                    --e;
                }
                lines.push_back({lineBegin, e, widthOf(lineBegin, e)});
                lineBegin = next;
                while (lineBegin < nl && text[lineBegin] == U' ') {
                    ++lineBegin;
                }
                lastBreak = std::u32string::npos;
                // Characters between the break and i now belong to the new line, so their width is
                // measured again; the current one is added below.
                width = widthOf(lineBegin, i);
                if (lineBegin > i) {
                    i = lineBegin - 1;
                    continue;
                }
            }
            if (text[i] == U' ') {
                lastBreak = i;
            }
            width += a;
        }
        std::size_t e = nl;
        while (e > lineBegin && text[e - 1] == U' ') {
            --e;
        }
        lines.push_back({lineBegin, e, widthOf(lineBegin, e)});
        start = nl + 1;
    }
    return lines;
}

} // namespace

TextLayout layoutText(const Font& font, std::string_view utf8, float pixelSize, const Rect& rect,
                      TextAnchor alignment, bool wrap, float lineSpacing) {
    TextLayout out;
    if (!font.valid() || pixelSize <= 0.0f || utf8.empty()) {
        return out;
    }
    const auto text = decodeUtf8(utf8);
    const float scale = pixelSize / Font::kBakePixels;
    const float lineStep = font.lineHeight() * scale * lineSpacing;
    const auto lines = breakLines(font, text, scale, rect.width, wrap);
    out.height = lineStep * static_cast<float>(lines.size());

    const int a = static_cast<int>(alignment);
    // Relies on the enum running row by row with three columns each: value 5 gives column 2 and
    // row 1, right and middle.
    const int column = a % 3; // left, centre, right
    const int row = a / 3;    // upper, middle, lower
    float top = rect.y;
    if (row == 1) {
        top = rect.y + (rect.height - out.height) * 0.5f;
    } else if (row == 2) {
        top = rect.y + rect.height - out.height;
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        out.lineWidths.push_back(line.width);
        float x = rect.x;
        if (column == 1) {
            x = rect.x + (rect.width - line.width) * 0.5f;
        } else if (column == 2) {
            x = rect.x + rect.width - line.width;
        }
        const float baseline = top + lineStep * static_cast<float>(l) + font.ascent() * scale;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const auto& g = font.glyph(text[i]);
            // A glyph without pixels, such as a space, makes no quad but still moves the pen.
            if (g.size.x > 0.0f && g.size.y > 0.0f) {
                out.quads.push_back({Rect{x + g.offset.x * scale, baseline + g.offset.y * scale,
                                          g.size.x * scale, g.size.y * scale},
                                     g.uv});
            }
            x += g.advance * scale;
        }
    }
    return out;
}

} // namespace engine
