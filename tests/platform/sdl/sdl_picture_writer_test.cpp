// Whole pictures written as PNG files: from decoded pixels or read again
// from the content folder, replacing an earlier file and leaving no partial
// one behind.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_media_loader.h"
#include "platform/sdl/sdl_picture_writer.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace vostrel {
namespace {

using namespace testing_sdl;

TEST(SdlPictureWriterTest, WritesTheWholePictureOverAnEarlierFile) {
    const auto content = scratchDir("writer-content");
    const auto data = scratchDir("writer-data");
    writePng(content / "pictures/share.png", 48, 20, {200, 40, 10, 255});
    SdlMediaLoader loader;
    std::string error;
    Picture decoded = loader.loadPicture(content / "pictures/share.png", "pictures/share.png", error);
    ASSERT_TRUE(decoded) << error;
    auto plain = std::make_shared<PictureData>();  // as the headless loader leaves it: a name only
    plain->name = "pictures/share.png";

    SdlPictureWriter writer(content);
    for (const Picture& picture : {decoded, Picture(plain)}) {
        writeFile(data / "screenshot.png", "an earlier picture");
        ASSERT_TRUE(writer.writePng(*picture, data / "screenshot.png", error)) << error;
        Frame written(data / "screenshot.png");
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(written.width(), 48);
        EXPECT_EQ(written.height(), 20);
        EXPECT_TRUE(near(written.at(47, 19), {200, 40, 10, 255})) << str(written.at(47, 19));
        EXPECT_FALSE(std::filesystem::exists(data / "screenshot.png.partial"));
    }

    auto missing = std::make_shared<PictureData>();
    missing->name = "pictures/none.png";
    EXPECT_FALSE(writer.writePng(*missing, data / "other.png", error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(data / "other.png"));
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vostrel
