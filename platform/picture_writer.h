#pragma once
// Writes a picture (the whole of it, as loaded from content) to a PNG file.
// The desktop backend provides it; a file is written next to its place and
// renamed, so whoever waits for it never sees half of it.
#include <filesystem>
#include <string>

#include "platform/media.h"

namespace vostrel {

class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    // False, with `error` set, when the picture has no pixels to write or
    // the file cannot be written.
    virtual bool writePng(const PictureData& picture, const std::filesystem::path& file,
                          std::string& error) = 0;
};

}  // namespace vostrel
