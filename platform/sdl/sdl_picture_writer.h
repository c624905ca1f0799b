#pragma once
// PNG writing of whole pictures with SDL2_image, and the desktop clipboard.
#include <filesystem>
#include <string>

#include "platform/picture_writer.h"
#include "platform/services/share_sheet.h"

namespace vostrel {

// Writes the picture's decoded pixels; a picture entry without pixels (from
// the plain loader) is decoded again from the content folder by its name.
// The PNG goes to "<file>.partial" first and is then renamed over `file`.
class SdlPictureWriter : public PictureWriter {
public:
    explicit SdlPictureWriter(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
    bool writePng(const PictureData& picture, const std::filesystem::path& file, std::string& error) override;

private:
    std::filesystem::path contentDir_;
};

// SDL's clipboard.
class SdlClipboard : public Clipboard {
public:
    bool setText(const std::string& text) override;
};

}  // namespace vostrel
