/*
 * Keeps a share id for the player, asks a web service for the count that belongs to it, and
 * switches between four groups of objects by that count. firstFrame must settle the id and the
 * room before poll starts, because each request carries the id and poll compares the room with the
 * camera's active one. A click takes a separate path: it reports the share, writes the picture and
 * starts the routine that shares it with a text holding the same id.
 */
#include "ending/end_game_share.h"

#include <charconv>
#include <climits>

#include "ending/share_buttons.h"
#include "ending/share_count_address.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/http_client.h"
#include "rooms/camera_manager.h"
#include "rooms/room.h"

namespace vostrel {

void EndGameShare::declareSettings(SettingsDecl<EndGameShare>& d) {
    d.add("_0sharesEnable", &EndGameShare::_0sharesEnable, "active while the count is 0");
    d.add("_1sharesEnable", &EndGameShare::_1sharesEnable, "active while the count is 1");
    d.add("_2sharesEnable", &EndGameShare::_2sharesEnable, "active while the count is 2");
    d.add("_3sharesEnable", &EndGameShare::_3sharesEnable,
          "active for any other count (3 or more, or below 0)");
    d.add("SpriteToShare", &EndGameShare::SpriteToShare, Need::Required, "the picture shared with the text");
    d.add("ScreenshotName", &EndGameShare::ScreenshotName, "file name of the picture in the data folder");
}

// Without a room above it, poll would never get past its first request, since it repeats only
// while that room is the active one.
void EndGameShare::checkContent(const EndGameShare& counter, ContentCheck& check) {
    if (!counter.object().findScriptInParents<Room>())
        check.fault("", "the share counter must stand in a room (an object with a Room at or above it)");
    share::checkClickable(counter.object(), check);
}

// The bounds 0 and 61 index kAlphabet, so they must change together with it.
std::string EndGameShare::newShareId(Engine& engine) {
    const std::string_view alphabet(kAlphabet);
    std::string id;
    while (id.size() < size_t(kShareIdLength)) id += alphabet[size_t(engine.random().range(0, 61))];
    return id;
}

// Accepts a body that is one signed decimal number with optional white space around it: " +3\n"
// gives 3 and "-2" gives -2. An empty body, a lone sign or "3 shares" gives 0, which the caller
// cannot tell from a real 0.
int EndGameShare::readCount(std::string_view body) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return 0;
    // from_chars stops at the first non-digit and takes a minus itself, so without this check
    // "12ab" would read as 12 and "--5" as 5.
    for (char c : body)
        if (c < '0' || c > '9') return 0;
    long long value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    (void)end;
    // Out-of-range numbers are clamped: 3000000000 gives INT_MAX, -3000000000 gives INT_MIN.
    if (ec == std::errc::result_out_of_range || value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    return int(negative ? -value : value);
}

std::string EndGameShare::shareText() const {
    const std::string landing = share::settingFor(engine(), "ShareLandingPageAddress",
                                                  "EndGameShare on object '" + object().name() + "'");
    return engine().texts().get(kText + 1) + " " + landing + "#" + _endGameShareId;
}

void EndGameShare::firstFrame() {
    Engine& e = engine();
    PreferenceStore& store = e.store();
    // A stored id is reused, so later runs ask for the same count.
    if (store.hasKey(kShareIdKey)) {
        _endGameShareId = store.getString(kShareIdKey);
    } else {
        _endGameShareId = newShareId(e);
        store.setString(kShareIdKey, _endGameShareId);
    }
    _room = refTo(object().findScriptInParents<Room>());
    startRoutine(poll());
}

// The first request goes out wherever the player is. After that the room is checked every frame
// until it is active, then once per kPollInterval.
Routine EndGameShare::poll() {
    Engine& e = engine();
    startRoutine(countRequest());
    while (true) {
        CameraManager* camera = CameraManager::Instance(e);
        Room* here = _room.get();
        if (here && camera && camera->ActiveRoom() == here) {
            // Started rather than awaited, so a slow answer does not hold up the loop; requests
            // may overlap.
            startRoutine(countRequest());
            co_await seconds(kPollInterval);
        } else {
            co_await nextFrame();
        }
    }
}

Routine EndGameShare::countRequest() {
    Engine& e = engine();
    HttpClient* http = e.services().get<HttpClient>();
    const std::string base = e.setting("ShareCountServiceAddress");
    if (!http || base.empty()) {
        // Both reports share this flag, so an object logs at most one of them however often poll
        // comes back here.
        if (!missingAddressReported_) {
            missingAddressReported_ = true;
            logWarning(base.empty() ? "EndGameShare: ShareCountServiceAddress is not set; the count is not asked"
                                    : "EndGameShare: no HTTP client is installed; the count is not asked");
        }
        co_return;
    }
    // A placeholder host cannot answer: as offline, without a request.
    if (isPlaceholderAddress(base)) {
        if (!missingAddressReported_) {
            missingAddressReported_ = true;
            logInfo("EndGameShare: ShareCountServiceAddress \"" + base +
                    "\" is a placeholder host; the count is not asked");
        }
        co_return;
    }
    auto request = http->get(base + "/shares/" + _endGameShareId + ".json");
    co_await requestDone(request);
    // Offline, refused, or an answer that is not a 2xx (a redirect, which
    // the client does not follow, carries its own body, no count): the
    // objects keep what the last answer set.
    if (!request || !request->succeeded() || request->status < 200 || request->status > 299) co_return;
    // A 2xx answer with an unreadable body counts as 0 and shows the first group.
    applyCount(readCount(request->body()));
}

// All groups go off before one goes on, so an object listed in two groups stays active if the
// chosen one holds it. Counts such as 5 or -1 take the default case.
void EndGameShare::applyCount(int count) {
    auto setAll = [](const std::vector<Ref<SceneObject>>& list, bool active) {
        for (const auto& ref : list)
            if (SceneObject* o = ref.get()) o->setActive(active);
    };
    setAll(_0sharesEnable, false);
    setAll(_1sharesEnable, false);
    setAll(_2sharesEnable, false);
    setAll(_3sharesEnable, false);
    switch (count) {
        case 0: setAll(_0sharesEnable, true); break;
        case 1: setAll(_1sharesEnable, true); break;
        case 2: setAll(_2sharesEnable, true); break;
        default: setAll(_3sharesEnable, true); break;
    }
}

void EndGameShare::clicked() {
    // Sent before the picture is made, so it goes out even if a later step gives up.
    share::sendShareEvent(engine());
    ShareScreenshotWithText(shareText(), kText + 1);
}

void EndGameShare::ShareScreenshotWithText(const std::string& text, const char* textId) {
    Engine& e = engine();
    const std::filesystem::path path = share::picturePath(e, ScreenshotName);
    if (path.empty() || !share::removeOldPicture(path)) return;
    if (!share::writePicture(e, SpriteToShare, path, "EndGameShare on object '" + object().name() + "'"))
        return;
    startRoutine(share::waitAndShare(e, path, text, textId));
}

}  // namespace vostrel
