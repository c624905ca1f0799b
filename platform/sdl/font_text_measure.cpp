/*
 * Measures text by running the renderer's line layout over a font opened at the size a line height
 * calls for, and gathers the characters that font has no glyph for. The constructor opens the font
 * once at 100 points to learn how many points make one pixel of line height; while that ratio is
 * 0, measuring gives an empty extent. Each size opened later stays in a map keyed by points until
 * the destructor closes it.
 */
#include "platform/sdl/font_text_measure.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/sdl/text_layout.h"
#include "platform/sdl/text_markup.h"

namespace vostrel {

namespace {
// The code points of UTF-8 text; a broken sequence counts as U+FFFD.
std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte
        // and gives one U+FFFD.
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: E2 82 AC has extra 2, so E2 & 0F = 2, and the
        // two following bytes bring it to U+20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool broken = false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) broken = true;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(broken ? 0xFFFD : cp);
        // After a broken sequence only the lead byte is skipped, so a good character right behind
        // it is still read.
        i += broken ? 1 : size_t(extra) + 1;
    }
    return out;
}

std::string utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) s += char(cp);
    else if (cp < 0x800) s += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    else if (cp < 0x10000) s += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    else
        s += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
              char(0x80 | (cp & 0x3F))};
    return s;
}
}  // namespace

FontTextMeasure::FontTextMeasure(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {
    if (fontFile_.empty()) return;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) return;
        startedTtf_ = true;
    }
    TTF_Font* probe = TTF_OpenFont(fontFile_.string().c_str(), 100);
    if (!probe) return;
    // The same points for a line height as the renderer takes.
    const int skip = TTF_FontLineSkip(probe);
    // A line skip of 125 gives 0.8, so 40-pixel lines open the font at 32 points.
    pointsPerLinePixel_ = skip > 0 ? 100.0f / float(skip) : 1.0f;
    TTF_CloseFont(probe);
}

FontTextMeasure::~FontTextMeasure() {
    // The fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [points, f] : fonts_) TTF_CloseFont(f);
    if (startedTtf_) TTF_Quit();
}

TTF_Font* FontTextMeasure::font(int linePixels) {
    const int points = std::max(1, int(std::lround(float(linePixels) * pointsPerLinePixel_)));
    if (auto it = fonts_.find(points); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.string().c_str(), points);
    // A failed open is not kept, so the next call tries again.
    if (f) fonts_[points] = f;
    return f;
}

TextMeasure::Extent FontTextMeasure::measure(const std::string& text, int linePixels, int wrapPixels) {
    Extent extent;
    if (!ok() || text.empty() || linePixels <= 0) return extent;
    TTF_Font* f = font(linePixels);
    if (!f) return extent;
    std::vector<int> widths;
    auto lines = layOutText(f, text, SDL_Color{0, 0, 0, 255}, std::max(0, wrapPixels), widths);
    extent.width = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    extent.height = std::max(1, TTF_FontLineSkip(f)) * int(lines.size());
    // The set names each missing character once, in code point order.
    std::set<uint32_t> missing;
    for (const TextLine& line : parseTextMarkup(text))
        for (const TextRun& run : line)
            for (uint32_t cp : codePoints(run.text))
                if (cp != '\t' && cp != '\n' && !TTF_GlyphIsProvided32(f, cp)) missing.insert(cp);
    for (uint32_t cp : missing) extent.missingGlyphs += utf8(cp);
    return extent;
}

}  // namespace vostrel
