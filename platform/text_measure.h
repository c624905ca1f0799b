#pragma once
// Measures text as the renderer lays it out (the same font, mark-up, line
// breaks and word wrap), for checks that run without a window.
#include <string>

namespace vostrel {

class TextMeasure {
public:
    struct Extent {
        int width = 0;   // the widest line, in pixels
        int height = 0;  // all lines
        // The characters of the text the font has no glyph for (UTF-8), each once.
        std::string missingGlyphs;
    };
    virtual ~TextMeasure() = default;
    // `text` with lines `linePixels` high, wrapped at `wrapPixels` (0: no wrapping).
    virtual Extent measure(const std::string& text, int linePixels, int wrapPixels) = 0;
};

}  // namespace vostrel
