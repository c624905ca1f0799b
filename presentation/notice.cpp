/*
 * Shows a short line of text in the active scene, and opens web addresses with such a line as the
 * word of failure. showNotice() builds a root whose UI layer sorts one above the dialogs, and the
 * NoticeTimer on it destroys it when its time is up. openInBrowser() reports at once if the result
 * is already known; otherwise it leaves a BrowserAnswer object in the scene, whose routine waits
 * for the request and calls showNotice() if it failed.
 */
#include "presentation/notice.h"

#include <memory>
#include <utility>

#include "platform/engine.h"
#include "platform/object_script.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/service_request.h"
#include "platform/services/platform_services.h"
#include "presentation/modal_dialog.h"

namespace vostrel {

namespace {

constexpr Vec2 kNoticeBox{640, 64};   // reference pixels
// The height kept whole in showNotice() follows from this: the line's lower edge lies 300 + 32
// below the centre, 16 more are spare, and 348 doubled gives 696, since the layer is measured from
// its centre.
constexpr float kNoticeY = -300;      // below the dialogs' panels and buttons
constexpr float kNoticeFontSize = 30;
constexpr Color kNoticeBack{0.10f, 0.08f, 0.07f, 0.85f};
constexpr Color kNoticeTextColor{1, 1, 1, 1};

// Takes its line away after kNoticeSeconds.
class NoticeTimer : public ObjectScript {
public:
    void created() override { startRoutine(Expire()); }

private:
    Routine Expire() {
        co_await seconds(kNoticeSeconds);
        object().destroy();
    }
};

// Waits for the browser's answer and, when nothing opened the address, says so.
class BrowserAnswer : public ObjectScript {
public:
    explicit BrowserAnswer(std::shared_ptr<const ServiceRequest> request) : request_(std::move(request)) {}
    void created() override { startRoutine(Watch()); }

private:
    Routine Watch() {
        co_await requestDone(request_);
        // The notice is a root of its own, so it stays up when this object is destroyed on the
        // next line.
        if (!request_->succeeded()) showNotice(engine(), kNotOpenedNotice);
        object().destroy();
    }
    // Shared, because openInBrowser() has returned long before the answer comes and keeps no
    // pointer itself.
    std::shared_ptr<const ServiceRequest> request_;
};

}  // namespace

void showNotice(Engine& engine, const std::string& text) {
    Scene* scene = engine.scene();
    if (!scene) return;
    const auto roots = scene->roots();
    // The name alone is not enough: an object that happens to be called the same but carries no
    // NoticeTimer is left alone.
    for (const auto& o : roots)
        if (o->name() == kNoticeName && o->getScript<NoticeTimer>()) o->destroy();
    const int layer = int(engine.config().layers.empty() ? 0 : engine.config().layers.size() - 1);
    SceneObject& root = scene->createObject(kNoticeName);
    root.setActive(false);
    root.setPassing(true);
    UiLayer& ui = root.addUiLayer();
    ui.sortOrder = DialogBuilder::kSortOrder + 1;
    // Whole on any screen, as the dialogs are.
    ui.keepWhole = {kNoticeBox.x + 80, 2 * (-kNoticeY + kNoticeBox.y / 2 + 16)};
    SceneObject& line = scene->createObject("Line", &root);
    line.setLocalPosition({0, kNoticeY, 0});
    Sprite& back = line.addSprite();
    back.color = kNoticeBack;
    back.size = kNoticeBox;
    back.draw = {layer, DialogBuilder::kOrderBase + 10};
    TextLabel& label = line.addTextLabel();
    engine.texts().show(label, text);
    label.color = kNoticeTextColor;
    label.fontSize = kNoticeFontSize;
    label.draw = {layer, DialogBuilder::kOrderBase + 11};
    root.addScript<NoticeTimer>();
    root.setActive(true);
}

void openInBrowser(Engine& engine, const std::string& address) {
    auto* browser = engine.services().get<BrowserOpener>();
    if (!browser) {
        showNotice(engine, kNotOpenedNotice);
        return;
    }
    std::shared_ptr<const ServiceRequest> request = browser->openWatched(address);
    if (request->isDone()) {
        if (!request->succeeded()) showNotice(engine, kNotOpenedNotice);
        return;
    }
    Scene* scene = engine.scene();
    if (!scene) return;
    SceneObject& answer = scene->createObject("BrowserAnswer");
    answer.setPassing(true);
    answer.addScript<BrowserAnswer>(std::move(request));
}

}  // namespace vostrel
