#include "platform/sdl/sdl_media_loader.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_data/scene_loader.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

TEST(SdlMediaLoader, LoadsPngAndSvgWithTheirSizes) {
    SdlMediaLoader loader;
    for (const char* name : {"pictures/white.png", "pictures/red.svg"}) {
        std::string error;
        Picture p = loader.loadPicture(sharedContent() / name, name, error);
        ASSERT_TRUE(p) << name << ": " << error;
        EXPECT_EQ(p->name, name);
        EXPECT_EQ(p->width, 20);
        EXPECT_EQ(p->height, 20);
        EXPECT_NE(SdlMediaLoader::pixelsOf(*p), nullptr);
    }
}

TEST(SdlMediaLoader, BadFilesGiveAnErrorNamingTheFile) {
    auto dir = scratchDir("bad-media");
    writeFile(dir / "broken.png", "this is not a picture");
    writeFile(dir / "broken.wav", "RIFF nonsense");
    writeFile(dir / "broken.svg", "this is not a picture");
    std::filesystem::create_directories(dir / "folder.png");
    sharedBackend();  // the mixer is open, so sounds are decoded
    SdlMediaLoader loader;
    struct Case {
        const char* file;
        bool sound;
    };
    for (const Case& c : {Case{"missing.png", false}, Case{"broken.png", false}, Case{"folder.png", false},
                          Case{"missing.svg", false}, Case{"broken.svg", false},
                          Case{"missing.wav", true}, Case{"broken.wav", true}}) {
        std::string error;
        bool loaded = c.sound ? bool(loader.loadSound(dir / c.file, c.file, error))
                              : bool(loader.loadPicture(dir / c.file, c.file, error));
        EXPECT_FALSE(loaded) << c.file;
        EXPECT_NE(error.find(c.file), std::string::npos) << "\"" << error << "\" does not name " << c.file;
    }
}

// A vector picture that states its size is read through at load and made
// into pixels only when something needs them, at its own size for whoever
// asks for the whole picture.
TEST(SdlMediaLoader, VectorPicturesGetTheirPixelsWhenNeeded) {
    auto dir = scratchDir("vector-media");
    writeFile(dir / "wide.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30.2\" height=\"12px\">"
              "<rect width=\"30.2\" height=\"12\" fill=\"#00ff00\"/></svg>");
    writeFile(dir / "unsized.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 8\">"
              "<rect width=\"16\" height=\"8\" fill=\"#00ff00\"/></svg>");
    SdlMediaLoader loader;
    struct Case {
        const char* file;
        bool keptAsText;
        int width, height;
    };
    for (const Case& c : {Case{"wide.svg", true, 31, 12}, Case{"unsized.svg", false, 16, 8}}) {
        std::string error;
        Picture p = loader.loadPicture(dir / c.file, c.file, error);
        ASSERT_TRUE(p) << c.file << ": " << error;
        const SdlPictureData* pixels = SdlMediaLoader::pixelsOf(*p);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->isVector(), c.keptAsText) << c.file;
        EXPECT_EQ(p->width, c.width) << c.file;
        EXPECT_EQ(p->height, c.height) << c.file;
        SDL_Surface* whole = pixels->surface();
        ASSERT_NE(whole, nullptr) << c.file;
        EXPECT_EQ(whole->w, c.width) << c.file;
        EXPECT_EQ(whole->h, c.height) << c.file;
        const Uint8* centre = static_cast<const Uint8*>(whole->pixels) + (whole->h / 2) * whole->pitch + (whole->w / 2) * 4;
        EXPECT_EQ(centre[1], 255) << c.file << ": the picture is green";
        EXPECT_EQ(centre[3], 255) << c.file;
    }
}

TEST(SdlMediaLoader, SomeoneElsesPictureIsNotTakenForOurs) {
    auto foreign = std::make_shared<PictureData>();
    foreign->backend = std::make_shared<int>(42);
    EXPECT_EQ(SdlMediaLoader::pixelsOf(*foreign), nullptr);
    auto sound = std::make_shared<SoundData>();
    sound->backend = std::make_shared<int>(42);
    EXPECT_EQ(SdlMediaLoader::chunkOf(*sound), nullptr);
}

// A WAV file of 16-bit samples: `seconds` of a tone that rises through the
// file, so that samples out of place or from another file do not compare equal.
std::string wavFile(int rate, int channels, double seconds, double pitch) {
    const int frames = int(rate * seconds);
    std::string data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double t = double(i) / rate;
            const auto v = Sint16(12000 * std::sin(6.2831853 * pitch * t * (1 + t)) + 800 * c);
            data.push_back(char(v & 0xff));
            data.push_back(char((v >> 8) & 0xff));
        }
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int b = 0; b < bytes; ++b) out.push_back(char((v >> (8 * b)) & 0xff));
        return out;
    };
    return "RIFF" + le(uint32_t(36 + data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(uint32_t(channels), 2) +
           le(uint32_t(rate), 4) + le(uint32_t(rate * channels * 2), 4) + le(uint32_t(channels * 2), 2) + le(16, 2) +
           "data" + le(uint32_t(data.size()), 4) + data;
}

// A scene's WAV sounds are decoded and converted to the mixer's format side
// by side: each comes out sample for sample as it does decoded alone, at
// every rate and layout a sound file may have.
TEST(SdlMediaLoader, SoundsDecodedSideBySideAreTheSoundsDecodedAlone) {
    sharedBackend();  // the mixer is open, so sounds are decoded
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    auto dir = scratchDir("sounds-side-by-side");
    struct Case {
        int rate, channels;
    };
    const Case cases[] = {{22050, 1}, {44100, 2}, {11025, 1}, {48000, 2}, {22050, 2}, {32000, 1}, {8000, 1}, {44100, 1}};
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(cases); ++i) {
        names.push_back("sounds/s" + std::to_string(i) + ".wav");
        std::filesystem::create_directories(dir / "sounds");
        writeFile(dir / names.back(), wavFile(cases[i].rate, cases[i].channels, 1.5 + 0.1 * double(i), 220 + 40 * double(i)));
    }
    SdlMediaLoader loader;
    std::vector<std::string> alone;
    for (const std::string& name : names) {
        std::string error;
        SoundClip clip = loader.loadSound(dir / name, name, error);
        ASSERT_TRUE(clip) << error;
        const Mix_Chunk* chunk = SdlMediaLoader::chunkOf(*clip);
        ASSERT_NE(chunk, nullptr);
        alone.emplace_back(reinterpret_cast<const char*>(chunk->abuf), chunk->alen);
    }
    for (int round = 0; round < 3; ++round) {
        MediaCache cache(dir, loader);
        cache.preload({}, names);
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i] + ", round " + std::to_string(round));
            std::string error;
            SoundClip clip = cache.sound(names[i], error);
            ASSERT_TRUE(clip) << error;
            const Mix_Chunk* chunk = SdlMediaLoader::chunkOf(*clip);
            ASSERT_NE(chunk, nullptr);
            EXPECT_TRUE(std::string(reinterpret_cast<const char*>(chunk->abuf), chunk->alen) == alone[i]);
        }
    }
}

// Pictures drawn through the shared backend: 20 pixels at 10 pixels per unit
// make a 2 x 2 box, 72 screen pixels at 36 pixels per unit.
TEST(PictureDrawing, PicturesAreDrawnTintedAtTheirPixelSize) {
    SdlBackend& backend = sharedBackend();
    struct Case {
        const char* what;
        const char* file;
        bool loaded;  // false: an entry without pixels, found again by name
        Color tint;
        SDL_Color expected;
    };
    const Case cases[] = {
        {"a PNG tinted green", "pictures/white.png", true, {0, 1, 0, 1}, {0, 255, 0, 255}},
        {"an SVG untinted", "pictures/red.svg", true, {1, 1, 1, 1}, {255, 0, 0, 255}},
        {"a plain entry read by name", "pictures/white.png", false, {1, 0, 1, 1}, {255, 0, 255, 255}},
    };
    std::vector<Picture> pictures;
    for (const Case& c : cases) {
        std::string error;
        if (c.loaded) {
            pictures.push_back(backend.media().loadPicture(sharedContent() / c.file, c.file, error));
            ASSERT_TRUE(pictures.back()) << error;
        } else {
            auto plain = std::make_shared<PictureData>();
            plain->name = c.file;
            plain->width = plain->height = 20;
            pictures.push_back(plain);
        }
    }
    EngineConfig config;
    config.screen = backend.screen();
    SceneOnBackend shown(backend, [&](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        for (size_t i = 0; i < std::size(cases); ++i) {
            auto& object = scene.createObject(cases[i].what);
            object.setLocalPosition({-5.0f + 5.0f * float(i), 0, 0});
            auto& sprite = object.addSprite();
            sprite.picture = pictures[i];
            sprite.color = cases[i].tint;
        }
    }, config);
    Engine& engine = shown.engine;
    backend.stepFrame(engine, 1.0 / 60, {});
    auto file = scratchDir("pictures") / "frame.png";
    ASSERT_TRUE(backend.capture(file));
    Frame f(file);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Vec2 c = engine.worldToScreen({-5.0f + 5.0f * float(i), 0, 0});
        EXPECT_TRUE(near(f.at(c.x, c.y), cases[i].expected)) << cases[i].what << ": " << str(f.at(c.x, c.y));
        EXPECT_TRUE(near(f.at(c.x + 33, c.y - 33), cases[i].expected)) << cases[i].what << " is 2 units wide";
        EXPECT_TRUE(near(f.at(c.x + 40, c.y), {0, 0, 0, 255})) << cases[i].what << " is no wider";
    }
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

using namespace testing_sdl;

// A 20 x 20 picture, red on its left half and blue on its right, drawn with
// the screen's centre a quarter of the way into it: a mirrored sprite shows
// its right half there, however far it is scaled up.
TEST(PictureDrawing, MirroredAndHugelyScaledPicturesShowTheRightHalf) {
    SdlBackend& backend = sharedBackend();
    auto dir = scratchDir("halves");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 10, 20}, right{10, 0, 10, 20};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    IMG_SavePNG(s, (dir / "halves.png").string().c_str());
    SDL_FreeSurface(s);
    std::string error;
    Picture halves = backend.media().loadPicture(dir / "halves.png", "halves.png", error);
    ASSERT_TRUE(halves) << error;

    struct Case {
        float scale;
        SDL_Color expected;
    };
    const SDL_Color red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // Three sizes: drawn whole, cut to the texels that show, texels filled one by one.
    for (const Case& c : {Case{1, red}, Case{-1, blue}, Case{30, red}, Case{-30, blue}, Case{1e4f, red},
                          Case{-1e4f, blue}}) {
        SceneOnBackend shown(backend, [&](Scene& scene) {
            scene.createObject("Camera").addCamera().orthographicSize = 5;
            auto& object = scene.createObject("Halves");
            // The picture is 2 units wide at scale 1: its left edge at -|scale| / 2 from the centre.
            object.setLocalPosition({std::fabs(c.scale) / 2, 0, 0});
            object.setLocalScale({c.scale, std::fabs(c.scale), 1});
            object.addSprite().picture = halves;
        });
        backend.stepFrame(shown.engine, 1.0 / 60, {});
        auto file = dir / "frame.png";
        ASSERT_TRUE(backend.capture(file));
        Frame f(file);
        Screen screen = backend.screen();
        SDL_Color got = f.at(screen.width / 2.0f + 2, screen.height / 2.0f);
        EXPECT_TRUE(near(got, c.expected, 8)) << "scale " << c.scale << ": " << str(got);
    }
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

using namespace testing_sdl;

// How many pixels of `bands` lie outside the colours of `whole` at the same
// place and its neighbours left and right, `slack` levels either way: an edge
// may sit a fraction of a pixel to the side (the rasteriser steps along a
// slope in whole fractions of a pixel from where the slope enters its rows,
// so a band starting lower can be nearer the true edge), but a row out of
// place, or a band drawn at another scale, does not pass.
int outOfPlace(const SDL_Surface* whole, const SDL_Surface* bands, int slack) {
    int count = 0;
    for (int y = 0; y < whole->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(whole->pixels) + y * whole->pitch;
        const Uint8* got = static_cast<const Uint8*>(bands->pixels) + y * bands->pitch;
        for (int x = 0; x < whole->w; ++x) {
            bool inside = true;
            for (int c = 0; c < 4; ++c) {
                int lo = 255, hi = 0;
                for (int n = std::max(0, x - 1); n <= std::min(whole->w - 1, x + 1); ++n) {
                    lo = std::min(lo, int(row[4 * n + c]));
                    hi = std::max(hi, int(row[4 * n + c]));
                }
                const int v = got[4 * x + c];
                if (v < lo - slack || v > hi + slack) inside = false;
            }
            count += !inside;
        }
    }
    return count;
}

// A room's background is rasterised in bands of rows on several cores. Put
// together, the bands are the whole picture: edges that cross from one band
// into the next (a slope, a round stroke, an ellipse) keep their place.
TEST(SdlMediaLoader, VectorPicturesDrawnInBandsMatchTheWhole) {
    auto dir = scratchDir("bands");
    writeFile(dir / "room.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"200\" viewBox=\"10 20 240 400\">\n"
              "<rect x=\"10\" y=\"20\" width=\"240\" height=\"250\" fill=\"#d9b98f\"/>"
              "<rect x=\"10\" y=\"270\" width=\"240\" height=\"150\" fill=\"#7a4a2a\"/>"
              "<path d=\"M 30 60 L 200 75 L 150 170 Z\" fill=\"#233a5e\" opacity=\"0.6\"/>"
              "<ellipse cx=\"130\" cy=\"210\" rx=\"90\" ry=\"33\" fill=\"#d9483b\" stroke=\"#2b2233\" stroke-width=\"7\"/>"
              "<line x1=\"40\" y1=\"290\" x2=\"180\" y2=\"400\" stroke=\"#fbf3df\" stroke-width=\"5\" stroke-linecap=\"round\"/>"
              "</svg>");
    SdlMediaLoader loader;
    std::string error;
    Picture room = loader.loadPicture(dir / "room.svg", "room.svg", error);
    ASSERT_TRUE(room) << error;
    const SdlPictureData* pixels = SdlMediaLoader::pixelsOf(*room);
    ASSERT_NE(pixels, nullptr);
    ASSERT_TRUE(pixels->drawsInRows());

    struct Case {
        int width, height;  // asked for
        int rows;           // in each band
    };
    for (const Case& c : {Case{120, 200, 7}, Case{120, 200, 64}, Case{60, 100, 13}, Case{47, 90, 9}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in bands of " +
                     std::to_string(c.rows));
        SDL_Surface* whole = pixels->rasterise(c.width, c.height);
        ASSERT_NE(whole, nullptr);
        int w = 0, h = 0;
        pixels->rasterisedSize(c.width, c.height, w, h);
        EXPECT_EQ(w, whole->w);
        EXPECT_EQ(h, whole->h);
        SDL_Surface* joined = SDL_CreateRGBSurfaceWithFormat(0, whole->w, whole->h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int top = 0; top < h; top += c.rows) {
            const int rows = std::min(c.rows, h - top);
            SDL_Surface* band = pixels->rasteriseRows(c.width, c.height, top, rows);
            ASSERT_NE(band, nullptr) << "rows from " << top;
            ASSERT_EQ(band->w, w);
            ASSERT_EQ(band->h, rows);
            for (int y = 0; y < rows; ++y)
                std::memcpy(static_cast<Uint8*>(joined->pixels) + (top + y) * joined->pitch,
                            static_cast<const Uint8*>(band->pixels) + y * band->pitch, size_t(w) * 4);
            SDL_FreeSurface(band);
        }
        EXPECT_EQ(outOfPlace(whole, joined, 8), 0);
        SDL_FreeSurface(joined);
        SDL_FreeSurface(whole);
    }
    EXPECT_EQ(pixels->rasteriseRows(120, 200, 190, 11), nullptr) << "rows past the bottom";
}

// A picture whose drawing depends on the whole view (a length in percent, a
// gradient laid out in the view's space, margins to align) is always
// rasterised whole.
TEST(SdlMediaLoader, PicturesMeasuredAgainstTheirViewAreNotDrawnInBands) {
    auto dir = scratchDir("no-bands");
    const std::string rect = "<rect width=\"40\" height=\"40\" fill=\"#00ff00\"/>";
    struct Case {
        const char* what;
        std::string root, body;
    };
    const Case cases[] = {
        {"a length in percent", "width=\"40\" height=\"40\"", "<rect width=\"100%\" height=\"50%\" fill=\"red\"/>"},
        {"a gradient in the view's space", "width=\"40\" height=\"40\"",
         "<defs><linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x2=\"40\"><stop offset=\"0\" "
         "stop-color=\"red\"/></linearGradient></defs>" + rect},
        {"its own alignment", "width=\"40\" height=\"40\" preserveAspectRatio=\"xMinYMin\"", rect},
        {"a view of another shape", "width=\"40\" height=\"40\" viewBox=\"0 0 40 20\"", rect},
        {"a view box it cannot read", "width=\"40\" height=\"40\" viewBox=\"0 0 40\"", rect},
    };
    SdlMediaLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "p.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" " + c.root + ">" + c.body + "</svg>");
        std::string error;
        Picture p = loader.loadPicture(dir / "p.svg", "p.svg", error);
        ASSERT_TRUE(p) << error;
        const SdlPictureData* pixels = SdlMediaLoader::pixelsOf(*p);
        ASSERT_NE(pixels, nullptr);
        EXPECT_FALSE(pixels->drawsInRows());
        EXPECT_EQ(pixels->rasteriseRows(40, 40, 0, 20), nullptr);
        SDL_Surface* whole = pixels->rasterise(40, 40);
        EXPECT_NE(whole, nullptr) << "it is still drawn whole";
        if (whole) SDL_FreeSurface(whole);
    }
}

// How many pixels of `bands` are far from `whole` at the same place and its
// neighbours left and right, in colour as it shows (weighted by its alpha, so
// the colour of a pixel that shows nothing does not count) and in alpha.
int farFrom(const SDL_Surface* whole, const SDL_Surface* bands, int slack) {
    auto shown = [](const Uint8* p, int c) { return c == 3 ? int(p[3]) : int(p[c]) * int(p[3]) / 255; };
    int count = 0;
    for (int y = 0; y < whole->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(whole->pixels) + y * whole->pitch;
        const Uint8* got = static_cast<const Uint8*>(bands->pixels) + y * bands->pitch;
        for (int x = 0; x < whole->w; ++x) {
            bool near = true;
            for (int c = 0; c < 4; ++c) {
                int lo = 255, hi = 0;
                for (int n = std::max(0, x - 1); n <= std::min(whole->w - 1, x + 1); ++n) {
                    lo = std::min(lo, shown(row + 4 * n, c));
                    hi = std::max(hi, shown(row + 4 * n, c));
                }
                const int v = shown(got + 4 * x, c);
                if (v < lo - slack || v > hi + slack) near = false;
            }
            count += !near;
        }
    }
    return count;
}

// Root tags that are odd, hostile or not plain. Each picture is either drawn
// whole only, or its bands put together are the whole picture: never a band
// drawn from another view, and never a crash.
TEST(SdlMediaLoader, OddRootsAreDrawnWholeOrInBandsThatMatch) {
    auto dir = scratchDir("odd-roots");
    const std::string shapes =
        "<rect width=\"40\" height=\"25\" fill=\"#3060c0\"/>"
        "<path d=\"M 2 38 L 38 4 L 30 39 Z\" fill=\"#d9483b\"/>";
    struct Case {
        const char* what;
        std::string text;
    };
    auto svg = [&](const std::string& root, const std::string& body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" " + root + ">" + body + "</svg>";
    };
    const Case cases[] = {
        {"a plain root", svg("viewBox=\"0 0 40 40\"", shapes)},
        {"an infinite view", svg("viewBox=\"0 0 inf inf\"", shapes)},
        {"a view out of range", svg("viewBox=\"0 0 1e999 1e999\"", shapes)},
        {"a view of no numbers", svg("viewBox=\"0 0 nan nan\"", shapes)},
        {"a corner of no number", svg("viewBox=\"nan 0 40 40\"", shapes)},
        {"an infinite corner", svg("viewBox=\"0 -inf 40 40\"", shapes)},
        {"a view of no size", svg("viewBox=\"0 0 0 0\"", shapes)},
        {"a view turned inside out", svg("viewBox=\"0 0 -40 -40\"", shapes)},
        {"a far corner", svg("viewBox=\"1e30 1e30 40 40\"", shapes)},
        {"a tiny view", svg("viewBox=\"0 0 4e-30 4e-30\"", shapes)},
        {"a picture inside the picture",
         svg("viewBox=\"0 0 40 40\"", shapes + "<svg width=\"40\" height=\"40\" viewBox=\"0 0 20 20\">" + shapes + "</svg>")},
        {"a root named in a comment first",
         "<!-- <svg width=\"40\" height=\"40\"> --><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
         "height=\"40\" viewBox=\"0 0 80 80\">" + shapes + "</svg>"},
        {"a quote inside a value", svg("data-note='say \"hi\"' viewBox=\"0 0 40 40\"", shapes)},
        {"a closing mark inside a value", svg("data-note=\"a > b\" viewBox=\"0 0 40 40\"", shapes)},
    };
    SdlMediaLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "p.svg", c.text);
        std::string error;
        Picture p = loader.loadPicture(dir / "p.svg", "p.svg", error);
        if (!p) {
            continue;  // refused with an error: nothing drawn
        }
        const SdlPictureData* pixels = SdlMediaLoader::pixelsOf(*p);
        ASSERT_NE(pixels, nullptr);
        SDL_Surface* whole = pixels->rasteriseQuietly(40, 40);
        if (!pixels->drawsInRows() || !whole) {
            EXPECT_EQ(pixels->rasteriseRows(40, 40, 0, 20), nullptr);
            if (whole) SDL_FreeSurface(whole);
            continue;
        }
        SDL_Surface* joined = SDL_CreateRGBSurfaceWithFormat(0, whole->w, whole->h, 32, SDL_PIXELFORMAT_RGBA32);
        bool drawn = true;
        for (int top = 0; top < whole->h && drawn; top += 8) {
            const int rows = std::min(8, whole->h - top);
            SDL_Surface* band = pixels->rasteriseRows(40, 40, top, rows);
            drawn = band != nullptr;
            if (!band) break;
            for (int y = 0; y < rows; ++y)
                std::memcpy(static_cast<Uint8*>(joined->pixels) + (top + y) * joined->pitch,
                            static_cast<const Uint8*>(band->pixels) + y * band->pitch, size_t(whole->w) * 4);
            SDL_FreeSurface(band);
        }
        // A band that cannot be drawn sends the picture back to be drawn whole.
        if (drawn) {
            EXPECT_EQ(farFrom(whole, joined, 32), 0);
        }
        SDL_FreeSurface(joined);
        SDL_FreeSurface(whole);
    }
}

}  // namespace
}  // namespace vostrel
