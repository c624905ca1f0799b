/*
 * Saves a picture as a PNG and sets the desktop clipboard text, both through SDL. Saving takes
 * decoded pixels from the media loader's data or loads the source image again, and both routes
 * meet in one save step that reports failure by returning false with a message.
 */
#include "platform/sdl/sdl_picture_writer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "platform/log.h"
#include "platform/sdl/sdl_media_loader.h"

namespace vostrel {

bool SdlPictureWriter::writePng(const PictureData& picture, const std::filesystem::path& file,
                                std::string& error) {
    // Only a surface loaded here is freed here; one from surface() stays owned by the picture
    // data.
    SDL_Surface* owned = nullptr;
    SDL_Surface* surface = nullptr;
    if (const SdlPictureData* pixels = SdlMediaLoader::pixelsOf(picture)) {
        surface = pixels->surface();
    } else {
        // The name was checked to lie inside the content folder when the
        // scene data was read.
        const std::filesystem::path source = contentDir_ / picture.name;
        owned = IMG_Load(source.string().c_str());
        if (!owned) {
            error = "cannot read the picture " + source.string() + ": " + IMG_GetError();
            return false;
        }
        surface = owned;
    }
    // A failed save leaves a file already at the target untouched.
    std::filesystem::path partial = file;
    partial += ".partial";
    const bool saved = surface && IMG_SavePNG(surface, partial.string().c_str()) == 0;
    if (!saved) error = IMG_GetError();
    if (owned) SDL_FreeSurface(owned);
    std::error_code ec;
    if (saved) std::filesystem::rename(partial, file, ec);
    if (!saved || ec) {
        // The message is copied before remove() overwrites ec.
        if (ec) error = ec.message();
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

bool SdlClipboard::setText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    logWarning(std::string("clipboard: ") + SDL_GetError());
    return false;
}

}  // namespace vostrel
