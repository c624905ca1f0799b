#pragma once
// Text measured with the renderer's font and layout, without a window: what
// `check` fits texts into their boxes with.
#include <filesystem>
#include <map>

#include "platform/text_measure.h"

typedef struct _TTF_Font TTF_Font;

namespace vostrel {

class FontTextMeasure : public TextMeasure {
public:
    // `fontFile` as findFont gives it; an empty or unreadable one measures
    // nothing (ok() is false).
    explicit FontTextMeasure(std::filesystem::path fontFile);
    ~FontTextMeasure() override;
    FontTextMeasure(const FontTextMeasure&) = delete;
    FontTextMeasure& operator=(const FontTextMeasure&) = delete;

    bool ok() const { return pointsPerLinePixel_ > 0; }
    Extent measure(const std::string& text, int linePixels, int wrapPixels) override;

private:
    TTF_Font* font(int linePixels);
    std::filesystem::path fontFile_;
    float pointsPerLinePixel_ = 0;
    std::map<int, TTF_Font*> fonts_;
    bool startedTtf_ = false;
};

}  // namespace vostrel
