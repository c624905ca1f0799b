#include "presentation/share_panel.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/scene_object.h"
#include "presentation/dialog_texts.h"
#include "presentation/notice.h"

namespace vostrel {

namespace {
constexpr Vec2 kPanelSize{860, 560};
constexpr float kPictureHeight = 220;  // reference pixels

// The shared text in the language shown now: its words from the string
// tables, made again at every change of language while the panel is open,
// and what follows them (the page's address) as it was.
class SharedText : public ObjectScript {
public:
    SharedText(std::string id, std::string tail) : id_(std::move(id)), tail_(std::move(tail)) {}
    void everyFrame() override {
        const uint64_t now = engine().texts().revision();
        if (now == shown_) return;
        shown_ = now;
        if (TextLabel* label = object().textLabel()) label->text = engine().texts().get(id_) + tail_;
    }

private:
    std::string id_, tail_;
    uint64_t shown_ = uint64_t(-1);
};
}  // namespace

GameSharePanel::GameSharePanel(Engine& engine, DialogLook look) : engine_(engine), look_(std::move(look)) {}

void GameSharePanel::close() {
    if (SceneObject* root = root_.get()) {
        if (auto* holder = root->getScript<DialogHolder>()) holder->closed = true;
        root->destroy();
    }
    root_.reset();
}

void GameSharePanel::share(const ShareRequest& request) {
    close();
    DialogBuilder dialog(engine_, look_, kRootName, kPanelSize);
    // "@@" keeps a text that begins with "@" as it is.
    SceneObject* shownText =
        dialog.text("Text", request.text.starts_with("@") ? "@" + request.text : request.text, {0, -40}, 26, 780);
    if (shownText && !request.textId.empty()) shownText->addScript<SharedText>(request.textId, request.textTail);
    // What is copied is the text as it shows now, in the language chosen.
    const Ref<SceneObject> textShown = refTo(shownText);
    const std::string text = request.text;
    const std::string file = request.filePath;
    // The buttons are a finger tall on a phone held sideways (the panel is
    // drawn at 0.6 there); their words keep the size they fit at.
    dialog.button("CopyButton", dialog_text::kCopyText, {-270, -210}, {220, 76}, [this, text, textShown] {
        auto* clipboard = engine_.services().get<Clipboard>();
        if (!clipboard) logWarning("share panel: no clipboard on this system");
        const SceneObject* shown = textShown.get();
        const std::string copied = shown && shown->textLabel() ? shown->textLabel()->text : text;
        showNotice(engine_, clipboard && clipboard->setText(copied) ? kCopiedNotice : kNotCopiedNotice);
    }, 32);
    dialog.button("OpenButton", dialog_text::kOpenPicture, {0, -210}, {220, 76}, [this, file] {
        if (auto* viewer = engine_.services().get<FileViewer>()) viewer->open(file);
        else logWarning("share panel: no picture viewer on this system");
    }, 32);
    dialog.button("CloseButton", dialog_text::kClose, {270, -210}, {220, 76}, [this] { close(); }, 32);
    SceneObject* root = dialog.finish();
    root_ = refTo(root);
    if (!root) return;

    // The picture, small, above the text. It is read from the file just
    // written, so the panel shows what is shared.
    MediaLoader* media = engine_.services().get<MediaLoader>();
    std::string error;
    Picture picture = media ? media->loadPicture(file, file, error) : nullptr;
    if (!picture) {
        if (media) logWarning("share panel: " + error);
        return;
    }
    SceneObject& shown = engine_.scene()->createObject("Picture", root);
    shown.setLocalPosition({0, 140, 0});
    Sprite& sprite = shown.addSprite();
    sprite.picture = picture;
    const float aspect = picture->height > 0 ? float(picture->width) / float(picture->height) : 1;
    sprite.size = {kPictureHeight * aspect, kPictureHeight};
    const int layer = int(engine_.config().layers.empty() ? 0 : engine_.config().layers.size() - 1);
    sprite.draw = {layer, DialogBuilder::kOrderBase + 2};
}

}  // namespace vostrel
