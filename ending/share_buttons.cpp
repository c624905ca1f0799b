/*
 * Implements the two share buttons and the helpers they have in common. Both delete the earlier
 * picture, have a new one made at the same path and start a routine that polls for the file and
 * passes it to the share sheet. ShareBtn writes its picture at once, while ShareScoreButton asks
 * the engine for a capture that turns up later, so its routine has a time limit and also restores
 * the objects swapped for the capture. The deletion has to come first, because the polling just
 * tests that a file exists.
 */
#include "ending/share_buttons.h"

#include <system_error>

#include "core/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/picture_writer.h"
#include "platform/services/share_sheet.h"

namespace vostrel {

namespace share {

std::filesystem::path picturePath(Engine& engine, const std::string& fileName) {
    // The name comes from scene data: dataPath keeps it inside the data folder.
    return engine.dataPath(fileName);
}

// The error-code overload does not throw; a failed query counts as "not there yet" and the pollers
// try again. A folder at that path does not count as a picture.
bool pictureExists(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Having nothing to delete is a success. A false result must stop the share, or the polling would
// find the earlier picture straight away.
bool removeOldPicture(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    if (std::filesystem::remove(path, ec) && !ec) return true;
    logError("share: cannot delete the earlier picture " + path.string() + ": " + ec.message());
    return false;
}

bool writePicture(Engine& engine, const Picture& picture, const std::filesystem::path& path,
                  const std::string& who) {
    if (!picture) {
        logError(who + ": SpriteToShare is not set; nothing is shared");
        return false;
    }
    PictureWriter* writer = engine.services().get<PictureWriter>();
    if (!writer) {
        logError(who + ": no picture writer is installed; nothing is shared");
        return false;
    }
    std::string error;
    if (!writer->writePng(*picture, path, error)) {
        logError(who + ": cannot write " + path.string() + ": " + error);
        return false;
    }
    return true;
}

void send(Engine& engine, const std::string& text, const std::filesystem::path& path, const char* textId) {
    ShareRequest request;
    request.text = text;
    if (textId) {
        const std::string words = engine.texts().get(textId);
        // The id is passed on if the text really starts with its words in the current language.
        // With the words "Hello" and the text "Hello all", textTail becomes " all"; otherwise both
        // fields stay as ShareRequest sets them up.
        if (text.starts_with(words)) {
            request.textId = textId;
            request.textTail = text.substr(words.size());
        }
    }
    request.filePath = path.string();
    if (ShareSheet* sheet = engine.services().get<ShareSheet>()) sheet->share(request);
    else logWarning("share: no share sheet is installed");
}

// The path and the text are taken by value because the routine can outlive the caller's strings.
// textId is kept as a bare pointer, so it must point to text that lasts, as the kText constants
// do.
Routine waitAndShare(Engine& engine, std::filesystem::path path, std::string text, const char* textId) {
    while (!pictureExists(path)) co_await seconds(kFilePoll);
    send(engine, text, path, textId);
}

void sendShareEvent(Engine& engine) { Analytics::SendEvent(engine, engine.activeSceneName() + ":Share"); }

std::string settingFor(Engine& engine, const char* name, const std::string& who) {
    std::string value = engine.setting(name);
    if (value.empty())
        logError(std::string("content/settings.json: ") + name + " is not set (needed by " + who + ")");
    return value;
}

void checkClickable(const SceneObject& button, ContentCheck& check) {
    if (!button.clickArea()) check.fault("", "the share button needs a click area to be pressed");
}

}  // namespace share

namespace {
// Names the script and its object for log lines, as in "ShareBtn on object 'X'".
std::string describe(const ObjectScript& script, const char* kind) {
    return std::string(kind) + " on object '" + script.object().name() + "'";
}
}  // namespace

void ShareBtn::declareSettings(SettingsDecl<ShareBtn>& d) {
    d.add("SpriteToShare", &ShareBtn::SpriteToShare, Need::Required,
          "the picture to share, whole (not only the part a sprite shows)");
    d.add("ScreenshotName", &ShareBtn::ScreenshotName, "file name of the picture in the data folder");
}

void ShareBtn::clicked() {
    Engine& e = engine();
    share::sendShareEvent(e);
    const std::string address = share::settingFor(e, "GamePageAddress", describe(*this, "ShareBtn"));
    // kText + 1 skips the leading "@", since the string table is asked by the bare id. The words
    // go before the address so that share::send can recognise them as the start of the text.
    ShareScreenshotWithText(engine().texts().get(kText + 1) + " " + address, kText + 1);
}

void ShareBtn::ShareScreenshotWithText(const std::string& text, const char* textId) {
    Engine& e = engine();
    const std::string who = describe(*this, "ShareBtn");
    const std::filesystem::path path = share::picturePath(e, ScreenshotName);
    if (path.empty() || !share::removeOldPicture(path)) return;
    // The picture is written before the routine starts, so its first test normally finds the file.
    // Any failure up to here ends the share with no routine started.
    if (!share::writePicture(e, SpriteToShare, path, who)) return;
    startRoutine(share::waitAndShare(e, path, text, textId));
}

void ShareScoreButton::declareSettings(SettingsDecl<ShareScoreButton>& d) {
    d.add("ScreenshotName", &ShareScoreButton::ScreenshotName,
          "file name of the capture in the data folder");
    d.add("_lakeLadyHandToHide", &ShareScoreButton::_lakeLadyHandToHide, "hidden while the screen is captured");
    d.add("_HookToHide", &ShareScoreButton::_HookToHide, "hidden while the screen is captured");
    d.add("_HoleCoverToShow", &ShareScoreButton::_HoleCoverToShow, "shown while the screen is captured");
    d.add("_LogoToShow", &ShareScoreButton::_LogoToShow, "shown while the screen is captured");
}

void ShareScoreButton::clicked() {
    const std::string address =
        share::settingFor(engine(), "GamePageAddress", describe(*this, "ShareScoreButton"));
    ShareScreenshotWithText(engine().texts().get(kText + 1) + " " + address, kText + 1);
}

namespace {
// Holds its own references to the four objects, not the button, so it can put them back while the
// button itself is going away.
struct CaptureObjects {
    Ref<SceneObject> hand, hook, cover, logo;
    // Prepared: the hand and the hook hidden, the cover and the logo shown.
    void swap(bool prepared) const {
        // References that are unset or whose object is gone are skipped. The states are fixed and
        // not remembered: swapping back makes the hand and the hook active and the cover and the
        // logo inactive.
        auto set = [](const Ref<SceneObject>& object, bool active) {
            if (SceneObject* o = object.get()) o->setActive(active);
        };
        set(hand, !prepared);
        set(hook, !prepared);
        set(cover, prepared);
        set(logo, prepared);
    }
};
}  // namespace

void ShareScoreButton::swapForCapture(bool prepared) {
    CaptureObjects{_lakeLadyHandToHide, _HookToHide, _HoleCoverToShow, _LogoToShow}.swap(prepared);
}

void ShareScoreButton::ShareScreenshotWithText(const std::string& text, const char* textId) {
    Engine& e = engine();
    // Comes before the capture request, since the capture is taken at the end of this frame and
    // has to show the prepared scene.
    swapForCapture(true);
    const std::filesystem::path path = share::picturePath(e, ScreenshotName);
    // A refused name has nowhere to capture to; an earlier picture that stays
    // would be shared in place of the capture. Either way nothing is shared.
    if (path.empty() || !share::removeOldPicture(path)) {
        // No routine has been started on this path, so nothing else would put the objects back.
        swapForCapture(false);
        return;
    }
    // Requested after the earlier picture is deleted; the other way round, the deletion could take
    // the new capture.
    e.requestCapture(path);
    // The routine gives up in time if the capture never shows up, and puts
    // the scene back however it ends.
    startRoutine(shareCapture(path, text, textId));
}

Routine ShareScoreButton::shareCapture(std::filesystem::path path, std::string text, const char* textId) {
    // Puts the objects back however the routine ends: shared, given up, or
    // stopped with the button's object. Objects gone with their scene are
    // left be.
    struct SwapBack {
        CaptureObjects objects;
        // Runs when the routine's frame is destroyed, so it covers the normal end, the co_return
        // below and a routine stopped while waiting.
        ~SwapBack() { objects.swap(false); }
    } swapBack{{_lakeLadyHandToHide, _HookToHide, _HoleCoverToShow, _LogoToShow}};

    Engine& e = engine();
    const double giveUpAt = e.time() + kCaptureLimit;
    // The file is tested before the clock, so a capture found on the last round is still shared.
    // At 0.05 s a poll, the 10 s limit allows about 200 tests.
    while (!share::pictureExists(path)) {
        if (e.time() >= giveUpAt) {
            logWarning(describe(*this, "ShareScoreButton") + ": no capture in " + path.string() +
                       " after 10 s; nothing is shared");
            co_return;
        }
        co_await seconds(share::kFilePoll);
    }
    // swapBack is destroyed after this call, so the scene returns to normal once the share sheet
    // has the request.
    share::send(e, text, path, textId);
}

}  // namespace vostrel
