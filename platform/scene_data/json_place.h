#pragma once
// Where a value stands in a JSON text, for faults that editors and CI tools
// can jump to: "scenes/Game.json:12:34: /objects/0/...".
#include <cstddef>
#include <string>
#include <string_view>

namespace vostrel {

struct TextPlace {
    int line = 0;    // from 1; 0 when unknown
    int column = 0;  // from 1, in characters (a letter of several bytes counts once)
};

// The place of the value that `pointer` (a JSON pointer, "/objects/0/name")
// names in `text`. Where the pointer goes further than the text does (a
// setting that must be given and is missing), the place of the deepest
// value it reaches. Unknown (0, 0) when the text is not JSON up to there.
TextPlace placeOfPointer(std::string_view text, std::string_view pointer);

// The line and column of a byte offset into `text`.
TextPlace placeOfOffset(std::string_view text, size_t offset);

}  // namespace vostrel
