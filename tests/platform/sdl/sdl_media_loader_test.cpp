#include "platform/sdl/sdl_media_loader.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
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
