#pragma once
// How labels' text is laid out with a font: mark-up parsed into coloured
// runs, words wrapped to a width (spaces at a wrap dropped), and each line's
// neighbouring runs of one colour joined. The renderer draws what this lays
// out, and `check` measures texts with it.
#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace vostrel {

struct TextPiece {
    std::string text;
    SDL_Color color;
};

// The lines of `text` at `font`, wrapped at `wrapPixels` (0: no wrapping);
// `widths` gets each line's width in pixels.
std::vector<std::vector<TextPiece>> layOutText(TTF_Font* font, const std::string& text, SDL_Color base,
                                               int wrapPixels, std::vector<int>& widths);
// The width of one run of text in pixels.
int measureText(TTF_Font* font, const std::string& text);

}  // namespace vostrel
