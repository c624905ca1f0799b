#pragma once
// Text labels drawn with SDL2_ttf: mark-up parsed into coloured runs, words
// wrapped to a width, lines aligned, and the result kept as a texture keyed by
// what it shows (text, pixel size, colour, wrap width, alignment), so a label
// that is rewritten every frame with the same text costs one lookup.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/math.h"
#include "platform/parts.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace vostrel {

// The font the game's text uses: the first .ttf in the content's fonts/ folder
// (by name), else the system's DejaVu Sans; empty when neither exists.
std::filesystem::path findFont(const std::filesystem::path& contentDir);

class TextRenderer {
public:
    TextRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    struct Rendered {
        SDL_Texture* texture = nullptr;  // owned by the cache; null for empty text
        int width = 0;   // the widest line
        int height = 0;  // all lines
    };
    // The texture for `text` with lines `linePixels` high, wrapped at
    // `wrapPixels` (0: no wrapping), each line aligned within the widest. The
    // colour's alpha is not part of the texture: the caller applies it when
    // drawing. Text too large to draw is reported and comes back empty.
    Rendered render(const std::string& text, int linePixels, Color color, int wrapPixels,
                    TextLabel::Align align);
    // Drops textures not used for a while; call once per drawn frame.
    void endFrame();
    bool hasFont() const { return !fontFile_.empty(); }
    size_t cachedCount() const { return cache_.size(); }
    // Texts rendered (not found in the cache) since the start.
    uint64_t renderedCount() const { return renderedCount_; }

private:
    TTF_Font* font(int linePixels);
    Rendered build(const std::string& text, int linePixels, Color color, int wrapPixels,
                   TextLabel::Align align);

    struct Entry {
        Rendered rendered;
        uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::filesystem::path fontFile_;
    float pointsPerLinePixel_ = 0;  // measured once from the font
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> cache_;
    std::string keyScratch_;  // the key of the label being looked up
    uint64_t frame_ = 0;
    uint64_t renderedCount_ = 0;
    bool reportedFontError_ = false;
};

}  // namespace vostrel
