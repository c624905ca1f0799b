#pragma once
// Pictures and sound clips as the engine sees them. The backend that loads
// them fills in its own data; headless runs and engine tests get named
// entries with no pixels or samples, so nothing needs a window or a sound card.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vostrel {

// A rectangle of a picture's pixels, from its top left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

struct PictureData {
    std::string name;        // the file, relative to the content folder
    int width = 0;           // pixels; 0 when unknown
    int height = 0;
    std::shared_ptr<void> backend;  // the backend's texture or surface, if any
    // Set for one cell cut from a larger picture (the frames of a strip or
    // grid): only these pixels of the file show, and width and height are the
    // cell's. Empty: the whole picture.
    PixelRect region;
};

using Picture = std::shared_ptr<const PictureData>;

// The cell at `index` (left to right, then top to bottom) of `sheet` cut into
// `columns` x `rows` equal cells; it shares the sheet's pixels. The sheet's
// size must be known and the counts at least 1.
Picture pictureCell(const Picture& sheet, int columns, int rows, int index);

struct SoundData {
    std::string name;        // the file, relative to the content folder
    std::shared_ptr<void> backend;  // the backend's decoded samples, if any
};
using SoundClip = std::shared_ptr<const SoundData>;

// Loads pictures and sounds for scene data. Returns null and sets `error`
// when the file cannot be read or decoded; never throws.
class MediaLoader {
public:
    virtual ~MediaLoader() = default;
    virtual Picture loadPicture(const std::filesystem::path& file, const std::string& name,
                                std::string& error) = 0;
    virtual SoundClip loadSound(const std::filesystem::path& file, const std::string& name,
                                std::string& error) = 0;
    // True when loadPicture may run on several threads at once: a scene's
    // pictures are then decoded side by side before it is built.
    virtual bool loadsPicturesInParallel() const { return false; }
    // The same for loadSound (also beside loadPicture calls).
    virtual bool loadsSoundsInParallel() const { return false; }
    // A sound loaded ahead of a scene's build: read and checked as
    // loadSound does, failing as it fails, but the loader may leave the
    // rest of its decoding for later (after the scene's first frame).
    virtual SoundClip loadSoundAhead(const std::filesystem::path& file, const std::string& name,
                                     std::string& error) {
        return loadSound(file, name, error);
    }
};

// The width and height an SVG's root tag states in pixels ("120", "120px"),
// read from the file's text; false when it states none (or a relative or
// other unit).
bool svgStatedSize(std::string_view text, double& width, double& height);

// Checks that the file exists and, for PNG, reads its size from the header.
// Used by headless engine tests and by `vostrel check`.
class PlainMediaLoader : public MediaLoader {
public:
    Picture loadPicture(const std::filesystem::path& file, const std::string& name,
                        std::string& error) override;
    SoundClip loadSound(const std::filesystem::path& file, const std::string& name,
                        std::string& error) override;
};

// Where sound effects and audio sources end up. The SDL backend mixes them;
// the engine's default output is silent.
// The player's volumes, 0..1, that the backend's mixer multiplies every
// sound by: `music` for looping audio sources (the rooms' and the menu's
// music), `sound` for every other source and every one-shot effect. Put into
// the engine's services by the game's settings; without it both are 1. The
// mixer reads it every frame, so a change is heard at once.
struct AudioVolumes {
    float music = 1;
    float sound = 1;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // One clip, once, mixed over whatever plays already.
    virtual void playOneShot(const SoundClip& clip, float volume) = 0;
};

}  // namespace vostrel
