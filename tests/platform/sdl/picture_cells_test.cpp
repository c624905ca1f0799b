// Frames cut from one picture: a sprite showing a cell of a grid draws only
// that cell's pixels, at any size on screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine.h"
#include "platform/sdl/sdl_media_loader.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

// A 4 x 2 grid of 8 x 8 cells, each a colour of its own.
const SDL_Color kCells[8] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 0, 255},
                             {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 128, 0, 255}, {128, 0, 255, 255}};

std::filesystem::path writeGrid(const std::filesystem::path& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 8; ++i) {
        SDL_Rect cell{(i % 4) * 8, (i / 4) * 8, 8, 8};
        SDL_FillRect(s, &cell, SDL_MapRGBA(s->format, kCells[i].r, kCells[i].g, kCells[i].b, 255));
    }
    const auto file = dir / "grid.png";
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    return file;
}

TEST(PictureCells, ASpriteShowsOnlyItsCellAtAnySize) {
    const auto dir = scratchDir("cells");
    SdlMediaLoader loader;
    std::string error;
    const Picture sheet = loader.loadPicture(writeGrid(dir), "grid.png", error);
    ASSERT_NE(sheet, nullptr) << error;

    struct Shown {
        int cell;
        Vec2 at;
        float size;  // world units; the camera shows 10 units of height
    };
    // The last one covers far more than the screen, so it is cut to the texels that show.
    const Shown shown[] = {{1, {-6, 2}, 2}, {6, {-2, 2}, 2}, {7, {2, 2}, 0.5f}, {4, {0, 0}, 400}};
    SceneOnBackend run(sharedBackend(), [&](Scene& scene) {
        scene.createObject("Camera").addCamera().orthographicSize = 5;
        for (const Shown& s : shown) {
            auto& object = scene.createObject("Cell" + std::to_string(s.cell));
            object.setLocalPosition({s.at.x, s.at.y, 0});
            auto& sprite = object.addSprite();
            sprite.picture = pictureCell(sheet, 4, 2, s.cell);
            sprite.size = {s.size, s.size};
            // The huge one lies underneath the others.
            sprite.draw.order = s.size > 100 ? -1 : 0;
        }
    });
    run.engine.step(1.0 / 60, {});
    run.backend.draw(run.engine);
    const auto file = dir / "frame.png";
    ASSERT_TRUE(run.backend.capture(file));
    Frame frame(file);
    ASSERT_TRUE(frame.ok());
    for (const Shown& s : shown) {
        // Inside the cell's box, away from its edges.
        const float inset = s.size > 100 ? 0 : s.size * 0.3f;
        for (Vec2 offset : {Vec2{0, 0}, Vec2{-inset, inset}, Vec2{inset, -inset}}) {
            const Vec2 at = run.engine.worldToScreen({s.at.x + offset.x, s.at.y + offset.y - (s.size > 100 ? 3 : 0), 0});
            EXPECT_TRUE(near(frame.at(at.x, at.y), kCells[s.cell], 8))
                << "cell " << s.cell << " shows " << str(frame.at(at.x, at.y)) << " at " << at.x << ", " << at.y;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(PictureCells, ACellKnowsItsSizeAndPlace) {
    auto sheet = std::make_shared<PictureData>();
    sheet->name = "strip.png";
    sheet->width = 100;
    sheet->height = 40;
    const Picture cell = pictureCell(sheet, 5, 2, 7);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->name, "strip.png");
    EXPECT_EQ(cell->width, 20);
    EXPECT_EQ(cell->height, 20);
    EXPECT_EQ(cell->region.x, 40);
    EXPECT_EQ(cell->region.y, 20);
    EXPECT_EQ(pictureCell(sheet, 5, 2, 10), nullptr);
    EXPECT_EQ(pictureCell(sheet, 0, 2, 0), nullptr);
}

}  // namespace
}  // namespace vostrel
