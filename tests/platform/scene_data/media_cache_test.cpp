#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/scene_data/scene_loader.h"
#include "tests/support/without_threads.h"

namespace vostrel {
namespace {

namespace fs = std::filesystem;

// Counts the loads of each file; "broken" files fail to decode.
class CountingLoader : public MediaLoader {
public:
    explicit CountingLoader(bool parallel) : parallel_(parallel) {}
    Picture loadPicture(const fs::path& file, const std::string& name, std::string& error) override {
        std::lock_guard lock(mutex_);
        ++loads[name];
        if (file.filename().string().find("throws") != std::string::npos) throw std::runtime_error("out of memory");
        if (file.filename().string().find("broken") != std::string::npos) {
            error = "cannot decode " + file.string();
            return nullptr;
        }
        auto data = std::make_shared<PictureData>();
        data->name = name;
        return data;
    }
    SoundClip loadSound(const fs::path&, const std::string&, std::string&) override { return nullptr; }
    bool loadsPicturesInParallel() const override { return parallel_; }

    std::map<std::string, int> loads;

private:
    bool parallel_;
    std::mutex mutex_;
};

class MediaCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vostrel-media-cache-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "pictures");
        for (const char* name : {"a.png", "b.svg", "c.svg", "broken.png", "throws.png"}) std::ofstream(dir_ / "pictures" / name) << "x";
        std::ofstream(dir_.parent_path() / "outside.png") << "x";
    }
    void TearDown() override {
        fs::remove_all(dir_);
        fs::remove(dir_.parent_path() / "outside.png");
    }
    fs::path dir_;
};

TEST_F(MediaCacheTest, PreloadLoadsEachNamedPictureOnceAndLeavesFailuresToTheBuild) {
    CountingLoader loader(true);
    MediaCache cache(dir_, loader);
    cache.preloadPictures({"pictures/a.png", "pictures/b.svg", "pictures/a.png", "pictures/c.svg", "pictures/broken.png",
                           "pictures/missing.png", "../outside.png", "/etc/passwd.png"});
    EXPECT_EQ(loader.loads, (std::map<std::string, int>{
                                {"pictures/a.png", 1}, {"pictures/b.svg", 1}, {"pictures/c.svg", 1}, {"pictures/broken.png", 1}}))
        << "files outside the content folder or missing are not touched";

    std::string error;
    Picture a = cache.picture("pictures/a.png", error);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "pictures/a.png");
    EXPECT_EQ(error, "");
    EXPECT_EQ(loader.loads["pictures/a.png"], 1) << "the build finds it loaded";

    // A picture that failed is tried again by the build, which reports it.
    EXPECT_FALSE(cache.picture("pictures/broken.png", error));
    EXPECT_NE(error.find("broken.png"), std::string::npos);
    EXPECT_EQ(loader.loads["pictures/broken.png"], 2);
}

// A load that throws on one of the preload's threads does not end the game:
// the preload goes on with the others, and the build meets the exception on
// its own thread (where the engine reports the scene as not built), as it
// would without a preload.
TEST_F(MediaCacheTest, APictureThatThrowsWhilePreloadingIsLeftToTheBuild) {
    CountingLoader loader(true);
    MediaCache cache(dir_, loader);
    EXPECT_NO_THROW(cache.preloadPictures({"pictures/throws.png", "pictures/a.png", "pictures/b.svg", "pictures/c.svg"}));
    EXPECT_EQ(loader.loads, (std::map<std::string, int>{{"pictures/a.png", 1},
                                                        {"pictures/b.svg", 1},
                                                        {"pictures/c.svg", 1},
                                                        {"pictures/throws.png", 1}}));
    std::string error;
    EXPECT_TRUE(cache.picture("pictures/c.svg", error));
    EXPECT_EQ(loader.loads["pictures/c.svg"], 1);
    EXPECT_THROW(cache.picture("pictures/throws.png", error), std::runtime_error);
}

// Where the system lets the game start no more threads, the pictures are
// still loaded, on the thread that asked.
TEST_F(MediaCacheTest, PreloadWithoutThreadsToSpareLoadsOnTheCallingThread) {
    const int status = testing::runWithoutThreadsToSpare([&] {
        CountingLoader loader(true);
        MediaCache cache(dir_, loader);
        cache.preloadPictures({"pictures/a.png", "pictures/b.svg", "pictures/c.svg"});
        return loader.loads == std::map<std::string, int>{{"pictures/a.png", 1}, {"pictures/b.svg", 1},
                                                          {"pictures/c.svg", 1}};
    });
    EXPECT_NE(status, testing::kNoLimit) << "could not limit the threads";
    EXPECT_NE(status, testing::kBodyThrew) << "the preload threw: it could not start a thread";
    EXPECT_EQ(status, testing::kBodyHeld);
}

TEST_F(MediaCacheTest, ALoaderForOneThreadIsNotPreloaded) {
    CountingLoader loader(false);
    MediaCache cache(dir_, loader);
    cache.preloadPictures({"pictures/a.png", "pictures/b.svg"});
    EXPECT_TRUE(loader.loads.empty());
    std::string error;
    EXPECT_TRUE(cache.picture("pictures/b.svg", error));
    EXPECT_EQ(loader.loads["pictures/b.svg"], 1);
}

}  // namespace
}  // namespace vostrel
