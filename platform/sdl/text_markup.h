#pragma once
// The colour mark-up of text labels: "<color=NAME>...</color>" colours the
// text up to the matching close tag (tags nest), NAME being one of the usual
// colour names (navy, yellow, white, black, red, green, ...) or "#RRGGBB" /
// "#RRGGBBAA". Line breaks are newline characters ("\r" is dropped). A tag
// that is not understood, and a close tag with nothing open, stay as text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace vostrel {

struct TextRun {
    std::string text;
    std::optional<Color> color;  // none: the label's own colour
    friend bool operator==(const TextRun&, const TextRun&) = default;
};
using TextLine = std::vector<TextRun>;

// The text's lines; each line's runs in order, empty runs left out (an empty
// line is an empty vector).
std::vector<TextLine> parseTextMarkup(std::string_view text);

// A colour by name or "#RRGGBB[AA]", case-insensitive; none when unknown.
std::optional<Color> colorFromName(std::string_view name);

}  // namespace vostrel
