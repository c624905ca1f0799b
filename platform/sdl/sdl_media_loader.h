#pragma once
// Pictures and sounds decoded by SDL2_image and SDL2_mixer.
//
// A picture keeps its decoded pixels as an SDL surface; textures are made from
// it lazily by whichever renderer draws it, so loading needs no window. A sound
// is decoded into a mixer chunk when the mixer is open; without an audio
// device the file is still checked, and the clip plays as silence.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media.h"

struct SDL_Surface;
struct Mix_Chunk;

namespace vostrel {

// What SdlMediaLoader keeps behind PictureData::backend: decoded pixels, or
// for a vector picture its file's text, rasterised only when it is drawn.
// Main thread only, once loaded.
class SdlPictureData {
public:
    SdlPictureData() = default;
    explicit SdlPictureData(SDL_Surface* s) : surface_(s) {}
    // A vector picture of `width` x `height` pixels, read from `file`.
    SdlPictureData(std::string svgText, std::string file, int width, int height);
    ~SdlPictureData();
    SdlPictureData(const SdlPictureData&) = delete;
    SdlPictureData& operator=(const SdlPictureData&) = delete;

    // The pixels at the picture's own size (RGBA, owned by this). A vector
    // picture is rasterised at the first call; null when that fails, which is
    // logged with the file once.
    SDL_Surface* surface() const;
    bool isVector() const { return !svgText_.empty(); }
    // A vector picture's own size in pixels (0 for others).
    int vectorWidth() const { return width_; }
    int vectorHeight() const { return height_; }
    // A vector picture rasterised at about `width` x `height` pixels (its
    // shape kept); RGBA, the caller owns it. Null, logged once, on failure,
    // and for pictures that are not vectors.
    SDL_Surface* rasterise(int width, int height) const;
    // As rasterise, but logs nothing and marks nothing: safe on several
    // threads at once while the main thread waits. Null on failure (and for
    // a picture that failed before); rasterise then says why.
    SDL_Surface* rasteriseQuietly(int width, int height) const;
    // The size in pixels that rasterise(width, height) comes back at.
    void rasterisedSize(int width, int height, int& w, int& h) const;
    // True when the picture can be rasterised a band of rows at a time: its
    // root states its size in pixels and a view box of the same shape (or
    // none), and nothing in it is measured against the view (no percentages,
    // no gradients in the view's space).
    bool drawsInRows() const { return !rowsRoot_.empty(); }
    // Rows [top, top + rows) of rasterise(width, height)'s pixels, drawn on
    // their own, as rasteriseQuietly (safe on several threads); null when
    // that fails. The rows match the whole picture's to a rounding: shapes
    // that cross from one band into the next show no seam.
    SDL_Surface* rasteriseRows(int width, int height, int top, int rows) const;

private:
    mutable SDL_Surface* surface_ = nullptr;
    std::string svgText_;
    // For drawsInRows: the text before and after the root tag, the root
    // tag's other attributes, and its view box.
    std::string rowsBefore_, rowsAfter_, rowsRoot_;
    double viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
    std::string file_;
    int width_ = 0, height_ = 0;
    mutable bool failed_ = false;
};

// What SdlMediaLoader keeps behind SoundData::backend.
struct SdlSoundData {
    Mix_Chunk* chunk = nullptr;  // owned; null when there is no audio device
    SdlSoundData() = default;
    explicit SdlSoundData(Mix_Chunk* c) : chunk(c) {}
    ~SdlSoundData();
    SdlSoundData(const SdlSoundData&) = delete;
    SdlSoundData& operator=(const SdlSoundData&) = delete;
    // A WAV file loaded ahead, read and checked but not yet converted to the
    // mixer's format: its bytes, until `chunk` is made from them.
    std::vector<unsigned char> wav;
    std::string file;
    std::atomic<bool> pending{false};
    std::mutex converting;
};

class SdlMediaLoader : public MediaLoader {
public:
    Picture loadPicture(const std::filesystem::path& file, const std::string& name,
                        std::string& error) override;
    SoundClip loadSound(const std::filesystem::path& file, const std::string& name,
                        std::string& error) override;
    // Decoding keeps no state between pictures; WAV sounds are decoded side
    // by side too, other kinds of sound one at a time.
    bool loadsPicturesInParallel() const override { return true; }
    bool loadsSoundsInParallel() const override { return true; }
    // A WAV file is read and checked at once, and converted to the mixer's
    // format (most of its cost) only once a frame has been presented, on a
    // thread of its own (convertSoundsLeft), or at once when it is played
    // before then. Other kinds of sound are loaded as by loadSound.
    SoundClip loadSoundAhead(const std::filesystem::path& file, const std::string& name,
                             std::string& error) override;
    // Starts converting the sounds loaded ahead that are still waiting, the
    // largest first, on a thread of its own; the backend calls it once a
    // frame is presented. Does nothing while that thread runs.
    static void convertSoundsLeft();
    // Stops that thread after the sound it converts now (the audio is about
    // to close); the sounds still waiting are converted when played.
    static void stopConvertingSounds();

    // The decoded pixels behind a picture, or null when it was not loaded by an
    // SdlMediaLoader (a plain entry from a headless loader, say).
    static const SdlPictureData* pixelsOf(const PictureData& picture);
    // The samples behind a sound, converted first when loaded ahead.
    static Mix_Chunk* chunkOf(const SoundData& sound);
    // The same, but null, with `waiting` set, while a sound loaded ahead is
    // not converted yet: a looping source (the music) starts a few frames
    // later rather than holding up the frame.
    static Mix_Chunk* readyChunkOf(const SoundData& sound, bool& waiting);
};

}  // namespace vostrel
