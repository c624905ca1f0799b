#pragma once
// A game fixture for the share buttons and the share counter: a data folder
// of its own, a share recorder, a picture writer that writes a small stand-in
// file, a screen capture that the test can hold back, and an HTTP client
// whose requests wait for the test's answer.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/sound_manager.h"
#include "platform/picture_writer.h"
#include "platform/services/http_client.h"
#include "platform/services/share_sheet.h"
#include "tests/support/game_fixture.h"

namespace vostrel::ending_test {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FakePictureWriter : public PictureWriter {
public:
    bool writePng(const PictureData& picture, const std::filesystem::path& file, std::string& error) override {
        std::error_code ec;
        existedBefore.push_back(std::filesystem::exists(file, ec));
        if (fail) {
            error = "disk full";
            return false;
        }
        std::ofstream(file, std::ios::binary) << "png:" << picture.name;
        return true;
    }
    bool fail = false;
    std::vector<bool> existedBefore;  // per call: was a file at the path
};

class FakeHttp : public HttpClient {
public:
    std::shared_ptr<HttpRequest> get(const std::string& address) override {
        asked.push_back(address);
        return pending.emplace_back(std::make_shared<HttpRequest>());
    }
    std::vector<std::string> asked;
    std::vector<std::shared_ptr<HttpRequest>> pending;
};

class ShareFixture : public GameFixture {
public:
    ShareFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() /
                  (std::string("vostrel-share-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        config.dataDir = dataDir;
        config.settings = {{"GamePageAddress", "https://example.test/game"},
                           {"ShareLandingPageAddress", "https://example.test/help"},
                           {"ShareCountServiceAddress", "https://count.localhost"}};
        restartWithServices();
    }
    ~ShareFixture() override {
        engine_.reset();
        std::filesystem::remove_all(dataDir);
    }

    // A new run (the store kept) with fresh fakes installed.
    void restartWithServices() {
        restart();
        shares = std::make_shared<ShareRecorder>();
        writer = std::make_shared<FakePictureWriter>();
        http = std::make_shared<FakeHttp>();
        engine().services().set<ShareSheet>(shares);
        engine().services().set<PictureWriter>(writer);
        engine().services().set<HttpClient>(http);
        captures.clear();
        engine().setCaptureHandler([this](const std::filesystem::path& file) {
            captures.push_back({file, onCapture ? onCapture() : std::string()});
            if (writeCaptures) std::ofstream(file, std::ios::binary) << "capture";
            return true;
        });
    }
    // A scene with a camera and a sound player; `add` fills in the rest.
    void loadWith(std::function<void(Scene&)> add, const std::string& name = "Game") {
        loadGame(
            [add](Scene& s) {
                s.createObject("Camera").addCamera().orthographicSize = 40.5f;
                s.createObject("Sound").addScript<SoundManager>();
                add(s);
            },
            name);
    }

    struct Capture {
        std::filesystem::path file;
        std::string seen;  // what onCapture said at the moment of the capture
    };
    std::filesystem::path dataDir;
    std::shared_ptr<ShareRecorder> shares;
    std::shared_ptr<FakePictureWriter> writer;
    std::shared_ptr<FakeHttp> http;
    std::vector<Capture> captures;
    std::function<std::string()> onCapture;
    bool writeCaptures = true;  // false: the capture never shows up
};

}  // namespace vostrel::ending_test
