/*
 * Turns label text into textures and keeps them between frames. A request goes through render,
 * which looks it up in the cache and on a miss has build lay out the lines, draw them onto one
 * surface and upload that. Textures stay owned by the cache, so callers should ask again each
 * frame rather than hold on to one. endFrame, meant to run once a frame, advances the counter that
 * ages the entries and frees what has gone unused. The layout functions need only an open font, no
 * renderer.
 */
#include "platform/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/text_layout.h"
#include "platform/sdl/text_markup.h"

namespace vostrel {
namespace {

constexpr int kMaxLinePixels = 1024;      // larger labels are drawn at this size
constexpr uint64_t kKeepUnusedFrames = 300;
constexpr size_t kMaxCached = 1024;
constexpr size_t kMaxFonts = 32;
// 16,777,216 pixels, which is 64 MiB at four bytes each.
constexpr int64_t kMaxTextPixels = 4096 * 4096;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Uint8 channel(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return Uint8(std::lround(v * 255.0f));
}

SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Empty text and text that cannot be measured both count as zero wide, so layout carries on
// without an error path.
int measure(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

// Each run is cut into alternating words and blanks. Blanks wait in `spaces` until the next word
// shows whether they stay on the line or vanish at a wrap.
std::vector<std::vector<TextPiece>> layOutText(TTF_Font* f, const std::string& text, SDL_Color base, int wrapPixels,
                                               std::vector<int>& widths) {
    // Lay the words out line by line; spaces at a wrap are dropped.
    std::vector<std::vector<TextPiece>> lines;
    for (const TextLine& logical : parseTextMarkup(text)) {
        std::vector<TextPiece> current, spaces;
        int width = 0;
        for (const TextRun& run : logical) {
            SDL_Color runColor = run.color ? toSdl(*run.color) : base;
            size_t i = 0;
            while (i < run.text.size()) {
                bool space = run.text[i] == ' ' || run.text[i] == '\t';
                size_t j = i;
                while (j < run.text.size() && (run.text[j] == ' ' || run.text[j] == '\t') == space) ++j;
                TextPiece piece{run.text.substr(i, j - i), runColor};
                i = j;
                if (space) {
                    // The font has no tab glyph: a tab is four spaces.
                    std::string blanks;
                    for (char ch : piece.text) blanks += ch == '\t' ? "    " : " ";
                    piece.text = std::move(blanks);
                    spaces.push_back(std::move(piece));
                    continue;
                }
                int spaceWidth = 0;
                for (const auto& s : spaces) spaceWidth += measure(f, s.text);
                int wordWidth = measure(f, piece.text);
                // At wrap 100, a line of 60 with a space of 5 and a word of 40 makes 105, so the
                // word moves down. A word too wide by itself stays whole, as an empty line does
                // not wrap; blanks that start a line of the text are kept as an indent.
                if (wrapPixels > 0 && !current.empty() && width + spaceWidth + wordWidth > wrapPixels) {
                    lines.push_back(std::move(current));
                    current.clear();
                    width = 0;
                } else {
                    for (auto& s : spaces) current.push_back(std::move(s));
                    width += spaceWidth;
                }
                spaces.clear();
                current.push_back(std::move(piece));
                width += wordWidth;
            }
        }
        // Pushed even when empty, so a blank line keeps its height. Blanks still waiting in
        // `spaces` are trailing ones and are dropped.
        lines.push_back(std::move(current));
    }

    // Neighbouring pieces of one colour are drawn as one string, which keeps
    // the font's kerning inside a run.
    widths.clear();
    for (auto& line : lines) {
        std::vector<TextPiece> merged;
        for (auto& piece : line) {
            if (!merged.empty() && sameColor(merged.back().color, piece.color))
                merged.back().text += piece.text;
            else
                merged.push_back(std::move(piece));
        }
        line = std::move(merged);
        // Measured afresh because kerning across the joins can make the merged text differ from
        // the sum used for wrapping.
        int w = 0;
        for (const auto& piece : line) w += measure(f, piece.text);
        widths.push_back(w);
    }

    return lines;
}

int measureText(TTF_Font* font, const std::string& text) { return measure(font, text); }

// A missing or unreadable fonts folder only sets `ec` and leads on to the system font; an empty
// path means that none was found.
std::filesystem::path findFont(const std::filesystem::path& contentDir) {
    std::error_code ec;
    if (!contentDir.empty()) {
        std::vector<std::filesystem::path> found;
        for (std::filesystem::directory_iterator it(contentDir / "fonts", ec), end; !ec && it != end;
             it.increment(ec)) {
            auto ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (ext == ".ttf" && it->is_regular_file(ec)) found.push_back(it->path());
        }
        // Directory order is unspecified, so the smallest path is taken to get the same font on
        // each run.
        if (!found.empty()) return *std::min_element(found.begin(), found.end());
    }
    if (std::filesystem::exists(kSystemFont, ec)) return kSystemFont;
    return {};
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {
    if (fontFile_.empty()) {
        logError("text: no font found (content fonts/ folder or " + std::string(kSystemFont) +
                 "); text labels are not drawn");
        return;
    }
    TTF_Font* probe = TTF_OpenFont(fontFile_.string().c_str(), 100);
    if (!probe) {
        logError("text: cannot open font " + fontFile_.string() + ": " + TTF_GetError());
        // An empty path is the off switch: render returns nothing at once when it sees it.
        fontFile_.clear();
        return;
    }
    int skip = TTF_FontLineSkip(probe);
    // A font whose lines are 116 pixels apart at 100 points gives about 0.862, so a 32 pixel line
    // asks for 28 points.
    pointsPerLinePixel_ = skip > 0 ? 100.0f / float(skip) : 1.0f;
    TTF_CloseFont(probe);
}

// Has to run while the renderer and SDL_ttf are still up, since textures and fonts are released
// through them.
TextRenderer::~TextRenderer() {
    for (auto& [key, entry] : cache_)
        if (entry.rendered.texture) SDL_DestroyTexture(entry.rendered.texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

// Fonts are kept by point size, so neighbouring line heights can share one. The pointer belongs to
// `fonts_` and may be closed by the next endFrame. A failure is logged once but tried again on
// later calls.
TTF_Font* TextRenderer::font(int linePixels) {
    int points = std::max(1, int(std::lround(float(linePixels) * pointsPerLinePixel_)));
    auto it = fonts_.find(points);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.string().c_str(), points);
    if (!font) {
        if (!reportedFontError_)
            logError("text: cannot open font " + fontFile_.string() + ": " + TTF_GetError());
        reportedFontError_ = true;
        return nullptr;
    }
    fonts_[points] = font;
    return font;
}

TextRenderer::Rendered TextRenderer::render(const std::string& text, int linePixels, Color color,
                                            int wrapPixels, TextLabel::Align align) {
    if (fontFile_.empty() || text.empty() || linePixels <= 0) return {};
    // Clamped before the key is made, so all sizes above the limit share one entry.
    linePixels = std::min(linePixels, kMaxLinePixels);
    wrapPixels = std::max(0, wrapPixels);
    SDL_Color c = toSdl(color);
    // Labels ask again every frame: the key is written into one kept buffer,
    // so a label already drawn costs no allocation.
    std::string& key = keyScratch_;
    key.assign(text);
    // The zero byte parts the text from the numbers, and the commas keep 1,23 apart from 12,3.
    // Alpha is left out of the key, so a fading label reuses one texture.
    key += '\0';
    for (int number : {linePixels, int(c.r), int(c.g), int(c.b), wrapPixels, int(align)}) {
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        key.append(digits, end);
        key += ',';
    }
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        ++renderedCount_;
        // A failed build is stored too, as an empty result, so its error is not logged again every
        // frame while the entry lives.
        it = cache_.emplace(key, Entry{build(text, linePixels, color, wrapPixels, align), 0}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.rendered;
}

TextRenderer::Rendered TextRenderer::build(const std::string& text, int linePixels, Color color,
                                           int wrapPixels, TextLabel::Align align) {
    TTF_Font* f = font(linePixels);
    if (!f) return {};
    SDL_Color base = toSdl(color);
    // Colours from the mark-up keep their own alpha, which ends up in the pixels.
    base.a = 255;  // the label's alpha is applied when the texture is drawn

    std::vector<int> widths;
    std::vector<std::vector<TextPiece>> lines = layOutText(f, text, base, wrapPixels, widths);
    int maxWidth = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());

    int skip = std::max(1, TTF_FontLineSkip(f));
    Rendered result;
    result.width = maxWidth;
    result.height = skip * int(lines.size());
    // The height is still returned, so blank text can take up room without a texture.
    if (maxWidth == 0) return result;  // only blank lines: nothing to draw
    if (int64_t(result.width) * result.height > kMaxTextPixels) {
        logError("text: \"" + text.substr(0, 40) + (text.size() > 40 ? "..." : "") + "\" at " +
                 std::to_string(linePixels) + " pixels a line is too large to draw (" + std::to_string(result.width) +
                 " x " + std::to_string(result.height) + ")");
        return {};
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, result.width, result.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError(std::string("text: cannot make a surface: ") + SDL_GetError());
        return {};
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = 0;
        // In a label 200 wide, a line of 150 starts at 25 when centred and at 50 when set right.
        if (align == TextLabel::Align::Center) x = (result.width - widths[l]) / 2;
        if (align == TextLabel::Align::Right) x = result.width - widths[l];
        for (const auto& piece : lines[l]) {
            if (piece.text.empty()) continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, piece.text.c_str(), piece.color);
            if (!glyphs) continue;  // text the font cannot shape is skipped, not fatal
            // Copies the glyphs' alpha as it is. Blending onto the clear surface would darken the
            // soft edges, and drawing the texture would then apply alpha a second time.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, int(l) * skip, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, surface, &at);
            // Advances by the measured width, not the surface's, to agree with the widths used for
            // alignment.
            x += measure(f, piece.text);
            SDL_FreeSurface(glyphs);
        }
    }
    result.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!result.texture) {
        logError(std::string("text: cannot make a texture: ") + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(result.texture, SDL_BLENDMODE_BLEND);
    return result;
}

void TextRenderer::endFrame() {
    ++frame_;
    // A label whose scale is tweened asks for a new size every frame; the
    // fonts opened on the way are let go once there are many of them.
    if (fonts_.size() > kMaxFonts) {
        // Finished textures do not depend on their font, and font() reopens a size when it is next
        // needed.
        for (auto& [size, font] : fonts_) TTF_CloseFont(font);
        fonts_.clear();
    }
    if (frame_ % 60 != 0 && cache_.size() <= kMaxCached) return;
    // At frame 1200 labels last used before frame 900 go; the inner test stops the unsigned
    // subtraction wrapping early on. When the cache is over its limit, only labels used in the
    // frame just ended stay, so a single frame with more labels than that can still exceed it.
    uint64_t keepAfter = cache_.size() > kMaxCached ? frame_ - 1 : (frame_ > kKeepUnusedFrames ? frame_ - kKeepUnusedFrames : 0);
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.lastUsed < keepAfter) {
            if (it->second.rendered.texture) SDL_DestroyTexture(it->second.rendered.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vostrel
