// The share buttons: the picture file (an earlier one deleted first), the
// share sheet's request, the click's event, and the capture objects swapped
// for the capture and back after it, however the share ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ending/share_buttons.h"
#include "tests/ending/share_fixture.h"

namespace vostrel {
namespace {

using namespace ending_test;

// Taps the two share buttons in small scenes and checks what reaches the fixture's fakes. A load
// helper builds the scene, a tap starts the share, and the tests then read the picture file, the
// recorded captures and, after some time has run, the share requests. The data folder outlives a
// restart within one test, while the recorder, the writer and the list of captures start afresh,
// so a loop that counts them restarts before each load.
class ShareButtonsTest : public ShareFixture {
public:
    std::vector<std::string> events() { return analytics().names(AnalyticsCall::Design); }
    std::filesystem::path picture() { return dataDir / "screenshot.png"; }

    void loadShareBtn(const std::string& sceneName = "Game") {
        loadWith(
            [](Scene& s) {
                SceneObject& button = s.createObject("Share");
                button.addClickArea().size = {10, 10};
                // Only the name matters here: the fake writer puts "png:" and this name into the
                // file, so its text shows which picture was written.
                auto picture = std::make_shared<PictureData>();
                picture->name = "pictures/share.png";
                button.addScript<ShareBtn>().SpriteToShare = picture;
            },
            sceneName);
    }
    void loadScoreButton() {
        loadWith([](Scene& s) {
            SceneObject& hand = s.createObject("Hand");
            SceneObject& hook = s.createObject("Hook");
            SceneObject& cover = s.createObject("Cover");
            // Cover and logo start hidden while hand and hook start shown, so the scene at rest
            // reads "1100" and a full swap "0011"; an object left unswapped shows up as a wrong
            // digit.
            cover.setActive(false);
            SceneObject& logo = s.createObject("Logo");
            logo.setActive(false);
            SceneObject& button = s.createObject("ShareScore");
            button.setPosition({20, 0, 0});
            button.addClickArea().size = {10, 10};
            ShareScoreButton& share = button.addScript<ShareScoreButton>();
            share._lakeLadyHandToHide = refTo(&hand);
            share._HookToHide = refTo(&hook);
            share._HoleCoverToShow = refTo(&cover);
            share._LogoToShow = refTo(&logo);
        });
        // Runs inside the capture handler, so it records the flags at the moment of the capture,
        // which a check after the tap could miss.
        onCapture = [this] { return swapState(); };
    }
    // The four capture objects' own flags: hand, hook, cover, logo.
    std::string swapState() {
        std::string state;
        for (const char* name : {"Hand", "Hook", "Cover", "Logo"}) state += find(name)->activeSelf() ? '1' : '0';
        return state;
    }
};

TEST_F(ShareButtonsTest, TheShareButtonWritesThePictureAfreshAndSharesItWithTheGamePage) {
    for (const char* sceneName : {"Game", "Menu"}) {
        SCOPED_TRACE(sceneName);
        // Fresh fakes let the second pass expect exactly one request and one write again.
        restartWithServices();
        std::ofstream(picture()) << "an earlier picture";
        loadShareBtn(sceneName);
        tap(*find("Share"));
        EXPECT_EQ(events(), (std::vector<std::string>{std::string(sceneName) + ":Share"}));
        // One entry means one write, and false means the picture put there before the tap was
        // already gone when the writer was called.
        EXPECT_EQ(writer->existedBefore, (std::vector<bool>{false}));
        EXPECT_EQ(readFile(picture()), "png:pictures/share.png");
        runFor(0.1);
        ASSERT_EQ(shares->requests.size(), 1u);
        const ShareRequest& request = shares->requests[0];
        EXPECT_EQ(request.text, "Check out Vostrel! A Dodudiz Point & Click Escape Game https://example.test/game");
        // Its words by id, so a sheet that stays open can show them in another language.
        EXPECT_EQ(request.textId, "share.game");
        // The tail is the end of the full text above, its leading space included, so words and
        // tail join without a gap to add.
        EXPECT_EQ(request.textTail, " https://example.test/game");
        EXPECT_EQ(request.filePath, picture().string());
        EXPECT_EQ(request.mimeType, "image/png");
        EXPECT_TRUE(request.showChooser);
        EXPECT_EQ(request.link, "");
        EXPECT_EQ(request.subject, "");
        EXPECT_EQ(request.chooserTitle, "");
    }
}

TEST_F(ShareButtonsTest, EveryClickSharesOnce) {
    loadShareBtn();
    tap(*find("Share"));
    // The second tap follows without waiting for the first share's request, and both use the same
    // picture file.
    tap(*find("Share"));
    runFor(0.2);
    EXPECT_EQ(shares->requests.size(), 2u);
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(ShareButtonsTest, APictureThatCannotBeWrittenSharesNothing) {
    std::ofstream(picture()) << "an earlier picture";
    loadShareBtn();
    // Set on the writer now installed, since a restart would replace it; the fake then returns
    // false with "disk full" and writes nothing.
    writer->fail = true;
    tap(*find("Share"));
    runFor(1);
    EXPECT_TRUE(shares->requests.empty());
    EXPECT_FALSE(std::filesystem::exists(picture()));  // the earlier one is gone all the same
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("disk full"), std::string::npos) << errors[0];
}

TEST_F(ShareButtonsTest, AFileNameOutsideTheDataFolderIsRefused) {
    loadShareBtn();
    // Changed after loading and before the tap; from the data folder this path leads to its
    // parent, where the test looks for the file.
    find("Share")->getScript<ShareBtn>()->ScreenshotName = "../escaped.png";
    tap(*find("Share"));
    runFor(0.2);
    // The fake notes every call before it can fail, so an empty list means the writer was never
    // asked.
    EXPECT_TRUE(writer->existedBefore.empty());
    EXPECT_FALSE(std::filesystem::exists(dataDir.parent_path() / "escaped.png"));
    EXPECT_TRUE(shares->requests.empty());
}

TEST_F(ShareButtonsTest, TheScoreCaptureShowsTheLogoAndTheCoverAndTheSceneComesBackAfter) {
    std::ofstream(picture()) << "an earlier picture";
    loadScoreButton();
    ASSERT_EQ(swapState(), "1100");
    tap(*find("ShareScore"));
    // Unlike the other share button, this one sends no design event.
    EXPECT_TRUE(events().empty());
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].file, picture());
    EXPECT_EQ(captures[0].seen, "0011");  // hand and hook hidden, cover and logo shown
    EXPECT_EQ(readFile(picture()), "capture");
    runFor(0.1);
    ASSERT_EQ(shares->requests.size(), 1u);
    EXPECT_EQ(shares->requests[0].text,
              "I managed to escape! What about you? Try Vostrel: https://example.test/game");
    EXPECT_EQ(shares->requests[0].textId, "share.score");
    EXPECT_EQ(shares->requests[0].textTail, " https://example.test/game");
    EXPECT_EQ(shares->requests[0].filePath, picture().string());
    EXPECT_EQ(swapState(), "1100");
}

// A share that ends without sharing puts the scene back too, so no save
// writes the prepared objects for good.
TEST_F(ShareButtonsTest, AScoreShareThatEndsWithoutSharingPutsTheSceneBack) {
    struct Case {
        const char* name;
        // When false, the handler still records the capture and reports success, but no file
        // appears.
        bool captureArrives;
        bool deactivateButton;
        // Seconds run after the button is deactivated, or after the check at about 9.8 seconds
        // that it is still waiting.
        double wait;
    };
    const Case cases[] = {
        {"button deactivated before the capture", false, true, 0.5},
        {"no capture within ten seconds", false, false, 10.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartWithServices();
        writeCaptures = c.captureArrives;
        loadScoreButton();
        tap(*find("ShareScore"));
        runFor(0.3);
        EXPECT_EQ(swapState(), "0011");
        if (c.deactivateButton) find("ShareScore")->setActive(false);
        else {
            // With the 0.3 seconds above this makes 9.8, just short of the ten-second limit; the
            // row's further 10.1 seconds go well past it.
            runFor(9.5);
            EXPECT_EQ(swapState(), "0011");  // still waiting
        }
        runFor(c.wait);
        EXPECT_EQ(swapState(), "1100");
        EXPECT_TRUE(shares->requests.empty());
    }
}

TEST_F(ShareButtonsTest, AScoreShareWithNowhereToCaptureToStopsAtOnce) {
    struct Case {
        const char* name;
        const char* fileName;
        bool folderInThePicturesPlace;  // it cannot be deleted as a file can
    };
    const Case cases[] = {
        {"an earlier picture that cannot be deleted", "screenshot.png", true},
        {"a name outside the data folder", "../escaped.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartWithServices();
        // The folder inside makes the one at the picture's path non-empty, and a plain remove
        // fails on such a folder, though it would delete an empty one.
        if (c.folderInThePicturesPlace) std::filesystem::create_directories(picture() / "kept");
        loadScoreButton();
        find("ShareScore")->getScript<ShareScoreButton>()->ScreenshotName = c.fileName;
        tap(*find("ShareScore"));
        // Checked with no time run after the tap, so a swap undone only by a later timeout would
        // fail here.
        EXPECT_EQ(swapState(), "1100") << "the scene is put back in the click's frame";
        EXPECT_TRUE(captures.empty());
        // Leaves time for a late request to show up before the list is expected to be empty.
        runFor(0.5);
        EXPECT_TRUE(shares->requests.empty());
    }
}

}  // namespace
}  // namespace vostrel
