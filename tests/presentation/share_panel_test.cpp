// The desktop's share panel, tapped as a player would: the text, the
// picture, copying, opening the picture and closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.h"
#include "presentation/notice.h"
#include "presentation/share_panel.h"
#include "tests/support/game_fixture.h"

namespace vostrel {
namespace {

// Keeps every text it is handed, also when works is false and it reports failure, so a test can
// see the attempt either way.
class ClipboardRecorder : public Clipboard {
public:
    bool setText(const std::string& text) override {
        texts.push_back(text);
        return works;
    }
    std::vector<std::string> texts;
    bool works = true;
};

class ViewerRecorder : public FileViewer {
public:
    bool open(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    std::vector<std::string> opened;
};

// Loads every picture as a 400 x 200 one.
class FixedSizeLoader : public MediaLoader {
public:
    // Ignores the folder and opens no file, so the paths in these tests need not exist. The
    // picture keeps the requested name, which lets a test tell which file was asked for.
    Picture loadPicture(const std::filesystem::path&, const std::string& name, std::string&) override {
        auto data = std::make_shared<PictureData>();
        data->name = name;
        data->width = 400;
        data->height = 200;
        return data;
    }
    SoundClip loadSound(const std::filesystem::path&, const std::string&, std::string&) override { return nullptr; }
};

// Opens the panel over a scene with nothing but a camera, with the clipboard, the viewer and the
// picture loader replaced by recorders and a fixed picture.
class SharePanelTest : public GameFixture {
public:
    SharePanelTest() {
        // Member initialisers run before this body, so the recorders already exist, and so does
        // the panel, built before these services are registered. The explicit type registers each
        // one under its interface rather than under the recorder's own class.
        engine().services().set<Clipboard>(clipboard);
        engine().services().set<FileViewer>(viewer);
        engine().services().set<MediaLoader>(std::make_shared<FixedSizeLoader>());
        loadGame([](Scene& s) { s.createObject("Camera").addCamera().orthographicSize = 40.5f; });
    }
    SceneObject* part(const std::string& name) { return find(std::string(GameSharePanel::kRootName) + "/" + name); }
    std::shared_ptr<ClipboardRecorder> clipboard = std::make_shared<ClipboardRecorder>();
    std::shared_ptr<ViewerRecorder> viewer = std::make_shared<ViewerRecorder>();
    // Declared last and so destroyed first, while the recorders and the fixture's engine are still
    // there.
    GameSharePanel panel{engine()};
};

TEST_F(SharePanelTest, ShowsTheShareAndCopiesOpensAndCloses) {
    ShareRequest request;
    request.text = "I managed to escape! What about you? Try Vostrel: https://example.test/game";
    request.filePath = "/data/screenshot.png";
    panel.share(request);
    step();
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(part("Text")->textLabel()->text, request.text);
    ASSERT_NE(part("Picture"), nullptr);
    EXPECT_EQ(part("Picture")->sprite()->picture->name, request.filePath);
    // The loader's picture is 400 x 200, so the sprite must be twice as wide as high at whatever
    // size the panel gives it.
    EXPECT_FLOAT_EQ(part("Picture")->sprite()->size.x, 2 * part("Picture")->sprite()->size.y);

    tap(*part("CopyButton"));
    EXPECT_EQ(clipboard->texts, (std::vector<std::string>{request.text}));
    tap(*part("OpenButton"));
    EXPECT_EQ(viewer->opened, (std::vector<std::string>{request.filePath}));
    tap(*part("CloseButton"));
    // The panel counts as closed right after the tap; its objects are checked for only after the
    // next frame.
    EXPECT_FALSE(panel.isOpen());
    step();
    EXPECT_EQ(find(GameSharePanel::kRootName), nullptr);
}

// Copying says in a short line that it did, or that it could not; the line
// goes by itself and the panel stays.
TEST_F(SharePanelTest, CopyingIsConfirmedInAShortLine) {
    for (bool works : {true, false}) {
        SCOPED_TRACE(works ? "copied" : "not copied");
        // Set before the tap, since the recorder reads it when the text is copied.
        clipboard->works = works;
        ShareRequest request;
        request.text = "text";
        request.filePath = "/data/a.png";
        panel.share(request);
        step();
        tap(*part("CopyButton"));
        // Looked up without a step in between: the line has to be there as soon as the tap is
        // handled.
        SceneObject* line = find(std::string(kNoticeName) + "/Line");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->textLabel()->text, works ? "Text copied" : "Could not copy the text");
        runFor(kNoticeSeconds + 0.1);
        EXPECT_EQ(find(kNoticeName), nullptr);
        EXPECT_TRUE(panel.isOpen());
        // Leaves no open panel behind for the second round, which uses the same fixture.
        panel.close();
    }
}

// The panel's text follows a change of language while it is open, as every
// other text of an open scene does, and Copy copies it as it shows; what
// follows the words (the page's address) stays as it was. A text without an
// id stays as it is.
TEST_F(SharePanelTest, TheTextSwitchesLanguageWhileThePanelIsOpen) {
    engine().texts().addTable({"en", "English", {{"share.score", "I managed to escape!"}, {"dialog.share.close", "Close"}}});
    engine().texts().addTable({"cs", "Čeština", {{"share.score", "Utekl jsem!"}, {"dialog.share.close", "Zavřít"}}});
    ShareRequest request;
    // The English words of the id followed by the tail, so the text shown at first and the one
    // rebuilt after a return to English are the same string.
    request.text = "I managed to escape! https://example.test/game";
    request.textId = "share.score";
    request.textTail = " https://example.test/game";
    request.filePath = "/data/a.png";
    panel.share(request);
    step();
    EXPECT_EQ(part("Text")->textLabel()->text, request.text);
    engine().texts().set("cs");
    // The label is checked a frame after the change of language.
    step();
    EXPECT_EQ(part("Text")->textLabel()->text, "Utekl jsem! https://example.test/game");
    EXPECT_EQ(part("CloseButton")->textLabel()->text, "Zavřít") << "and the buttons, as before";
    tap(*part("CopyButton"));
    // The clipboard gets the text on show, not the one the request was made with.
    EXPECT_EQ(clipboard->texts, (std::vector<std::string>{"Utekl jsem! https://example.test/game"}));
    // Going back shows that the id is kept: the words are looked up anew from it, not from what
    // the label says.
    engine().texts().set("en");
    step();
    EXPECT_EQ(part("Text")->textLabel()->text, request.text);

    // Has no textId. It is shared while the first panel is still open and the language is English,
    // so the switch to Czech below is a real change that must leave it alone.
    ShareRequest literal;
    literal.text = "@someone shared this";
    literal.filePath = "/data/a.png";
    panel.share(literal);
    step();
    engine().texts().set("cs");
    step();
    EXPECT_EQ(part("Text")->textLabel()->text, literal.text) << "a text that begins with @ is no id";
}

TEST_F(SharePanelTest, ANewShareTakesThePlaceOfAnOpenPanel) {
    ShareRequest first, second;
    first.text = "first";
    first.filePath = "/data/a.png";
    second.text = "second";
    second.filePath = "/data/b.png";
    panel.share(first);
    step();
    panel.share(second);
    step();
    // Counts by name through the whole scene, because find() would return one panel even if the
    // first had stayed.
    int panels = 0;
    scene().forEach([&](SceneObject& o) { panels += o.name() == GameSharePanel::kRootName; });
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(part("Text")->textLabel()->text, "second");
    tap(*part("CopyButton"));
    // Exactly one entry, so the replaced panel did not answer the tap as well.
    EXPECT_EQ(clipboard->texts, (std::vector<std::string>{"second"}));
}

}  // namespace
}  // namespace vostrel
