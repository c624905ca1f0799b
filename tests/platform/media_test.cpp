/*
 * Writes small files into a scratch folder under the build directory and loads them back through a
 * PlainMediaLoader. The checks cover three things: a picture's size is read from the file's own
 * bytes, the result carries the name passed in rather than the path, and a failed load gives null
 * plus an error text naming the file.
 */
#include "platform/media.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vostrel {
namespace {

class MediaTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::path(VOSTREL_BINARY_DIR) / "media-test";
    void SetUp() override { std::filesystem::create_directories(dir); }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        auto p = dir / name;
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the path is handed to a loader.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // Builds only the first 29 bytes of a PNG, with width and height big-endian: 640 becomes 00 00
    // 02 80. The explicit lengths matter, since a plain literal would end at its first zero byte.
    static std::string pngHeader(uint32_t w, uint32_t h) {
        std::string s = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0d", 4) + "IHDR";
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xff));
        return s + std::string(5, '\0');
    }
    PlainMediaLoader loader;
};

TEST_F(MediaTest, PictureSizesFromTheFile) {
    struct Case {
        const char* file;
        std::string bytes;
        bool loads;
        int width, height;
    };
    // A size of 0 with loads true means the picture is accepted with its size unknown. In
    // stroke.svg the 3 of stroke-width must not pass for the width, and 50% gives 0.
    const Case cases[] = {
        {"a.png", pngHeader(640, 360), true, 640, 360},
        {"b.PNG", pngHeader(3, 5), true, 3, 5},
        {"short.png", "\x89PNG", false, 0, 0},
        {"fake.png", "GIF89a..........................", false, 0, 0},
        {"zero.png", pngHeader(0, 10), false, 0, 0},
        {"a.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height='80px'>",
         true, 120, 80},
        {"stroke.svg", "<svg stroke-width=\"3\" width=\"50%\" height=\"20\" viewBox=\"0 0 1 1\">", true, 0, 20},
        {"nosize.svg", "<svg viewBox=\"0 0 10 10\"></svg>", true, 0, 0},
        {"other.jpg", "whatever", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        Picture p = loader.loadPicture(write(c.file, c.bytes), std::string("pictures/") + c.file, error);
        ASSERT_EQ(p != nullptr, c.loads) << error;
        if (!p) {
            EXPECT_NE(error.find(c.file), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(p->name, std::string("pictures/") + c.file);
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
    }
}

TEST_F(MediaTest, MissingFilesAreReportedNotThrown) {
    std::string error;
    EXPECT_EQ(loader.loadPicture(dir / "none.png", "none.png", error), nullptr);
    EXPECT_NE(error.find("none.png"), std::string::npos);
    error.clear();
    EXPECT_EQ(loader.loadSound(dir / "none.wav", "none.wav", error), nullptr);
    EXPECT_NE(error.find("none.wav"), std::string::npos);
    // A path that exists but is a folder must fail as a missing one does.
    EXPECT_EQ(loader.loadSound(dir, "a folder", error), nullptr);
    SoundClip clip = loader.loadSound(write("click.wav", "RIFF"), "sounds/click.wav", error);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "sounds/click.wav");
}

}  // namespace
}  // namespace vostrel
