/*
 * Provides the browser build's link opening, sharing, HTTP and analytics by pairing C++ service
 * classes with JavaScript bodies embedded through EM_JS. Opening and sharing report back at once
 * through an int, while HTTP is asynchronous: a request is parked in a map under an id, the page
 * fetches, and the exported C function at the end finds it by that id and settles it. Analytics
 * events flow one way, from the log through a listener to the console and IndexedDB. The install
 * functions register the services with the engine; the page sees analytics events only once
 * forwardAnalyticsToPage has been called on the log.
 */
#include "platform/web/web_services.h"

#include <emscripten.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/curl_http_client.h"
#include "platform/services/desktop_browser.h"
#include "platform/services/http_client.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/services/platform_services.h"

namespace vostrel {
namespace {

EM_JS(int, webOpenTab, (const char* address), {
    try {
        // Without an opener the new page cannot reach back into the game's.
        window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
        // With noopener, window.open returns null even when it succeeds, so its result says
        // nothing; 1 only means that the call did not throw.
        return 1;
    } catch (e) {
        console.error("vostrel: cannot open a tab:", e);
        return 0;
    }
});

class WebBrowserOpener : public BrowserOpener {
public:
    bool open(const std::string& address) override {
        if (!isWebAddress(address)) {
            logWarning("browser: refused to open \"" + address + "\" (only http and https addresses are opened)");
            return false;
        }
        return webOpenTab(address.c_str()) != 0;
    }
};

// 1: handed to the browser's share function; 0: the browser has none (or
// cannot share this), so the game shows its own panel.
EM_JS(int, webShare, (const char* text, const char* link, const char* subject, const char* file,
                      const char* mimeType), {
    if (!navigator.share) return 0;
    const data = {};
    const t = UTF8ToString(text), l = UTF8ToString(link), s = UTF8ToString(subject), f = UTF8ToString(file);
    if (t) data.text = t;
    if (l) data.url = l;
    if (s) data.title = s;
    if (f && typeof File !== "undefined") {
        // A picture that cannot be read or wrapped must not stop the share, so text and link still
        // go out without it.
        try {
            const bytes = FS.readFile(f);
            const picture = new File([bytes], f.split("/").pop(), {type: UTF8ToString(mimeType)});
            if (!navigator.canShare || navigator.canShare({files: [picture]})) data.files = [picture];
        } catch (e) {
            console.warn("vostrel: the shared picture is left out:", e);
        }
    }
    if (navigator.canShare && !navigator.canShare(data)) return 0;
    // What the player does with the sheet (shares, cancels) is theirs.
    navigator.share(data).catch(function(e) {
        // By now webShare has returned 1, so a late rejection is only logged and cannot bring up
        // the fallback panel. AbortError is what a cancelled sheet reports, hence the silence.
        if (e && e.name !== "AbortError") console.warn("vostrel: share:", e);
    });
    return 1;
});

class WebShareSheet : public ShareSheet {
public:
    explicit WebShareSheet(std::shared_ptr<ShareSheet> fallback) : fallback_(std::move(fallback)) {}
    void share(const ShareRequest& request) override {
        if (webShare(request.text.c_str(), request.link.c_str(), request.subject.c_str(), request.filePath.c_str(),
                     request.mimeType.c_str()))
            return;
        // Reached only when the page returned 0; with a null fallback the request is dropped
        // silently.
        if (fallback_) fallback_->share(request);
    }

private:
    std::shared_ptr<ShareSheet> fallback_;
};

// Requests in flight, by the id the page's fetch answers with.
std::map<int, std::shared_ptr<HttpRequest>>& requestsInFlight() {
    // Function-local so that both the client and the exported C callback, which has no client
    // object, reach the same map. Its shared_ptr keeps a request alive even if the caller lets go
    // of it.
    static std::map<int, std::shared_ptr<HttpRequest>> requests;
    return requests;
}

// Fetches `address` and answers through vostrel_http_done. The body is read
// piece by piece and the request given up past `maxBody` bytes; redirects
// are refused, as the desktop client does not follow them.
EM_JS(void, webFetch, (int id, const char* address, int timeoutMs, int maxBody), {
    const url = UTF8ToString(address);
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(function() { timedOut = true; controller.abort(); }, timeoutMs);
    let answered = false;
    const done = function(status, body, error) {
        // Only the first outcome counts. If the call into C++ throws, for instance, the catch
        // handler below calls done again, and that is ignored.
        if (answered) return;
        answered = true;
        // The timer is stopped only here, so the timeout covers reading the body as well as
        // waiting for the headers.
        clearTimeout(timer);
        // ccall puts the strings on the stack for this call only, so the C++ side may not keep the
        // pointers.
        Module.ccall("vostrel_http_done", null, ["number", "number", "string", "string"],
                     [id, status, body || "", error || ""]);
    };
    fetch(url, {redirect: "error", signal: controller.signal, credentials: "omit", cache: "no-store"})
        .then(async function(response) {
            const reader = response.body ? response.body.getReader() : null;
            const parts = [];
            let size = 0;
            // A response without a body has no reader, so the loop is skipped and an empty text is
            // answered.
            while (reader) {
                const piece = await reader.read();
                if (piece.done) break;
                size += piece.value.length;
                // Checked before the piece is kept. With a maxBody of 100, pieces of 60 and 40
                // bytes pass, and one more byte aborts the fetch.
                if (size > maxBody) {
                    controller.abort();
                    done(0, "", "the answer is over " + maxBody + " bytes");
                    return;
                }
                parts.push(piece.value);
            }
            // The pieces are joined before decoding because a multi-byte UTF-8 character may be
            // split between two of them.
            const all = new Uint8Array(size);
            let at = 0;
            for (const p of parts) { all.set(p, at); at += p.length; }
            done(response.status, new TextDecoder().decode(all), "");
        })
        .catch(function(e) {
            // Aborting surfaces as a generic error, so the flag set by the timer tells a timeout
            // from other failures, refused redirects among them.
            done(0, "", timedOut ? "no answer in time" : String(e && e.message || e));
        });
});

class WebHttpClient : public HttpClient {
public:
    std::shared_ptr<HttpRequest> get(const std::string& address) override {
        auto request = std::make_shared<HttpRequest>();
        // A refused address gives back a request that has already failed and never enters the map.
        if (!isWebAddress(address)) {
            request->fail("only http and https addresses are asked");
            return request;
        }
        const int id = nextId_++;
        // Stored before the fetch starts, since the answer is matched by id and an unknown id is
        // ignored.
        requestsInFlight()[id] = request;
        webFetch(id, address.c_str(), int(limits_.timeout.count()), int(limits_.maxBody));
        return request;
    }

private:
    CurlHttpOptions limits_;  // the same limits as the desktop's client
    int nextId_ = 1;
};

EM_JS(void, webAnalyticsEvent, (const char* line), {
    const text = UTF8ToString(line);
    console.log("vostrel analytics: " + text);
    let event;
    try { event = JSON.parse(text); } catch (e) { return; }
    const queue = Module.vostrelAnalytics || (Module.vostrelAnalytics = {db: null, waiting: [], failed: false});
    if (queue.failed) return;
    const put = function(db) {
        try { db.transaction("events", "readwrite").objectStore("events").add(event); }
        catch (e) { console.warn("vostrel: analytics store:", e); }
    };
    if (queue.db) { put(queue.db); return; }
    queue.waiting.push(event);
    if (queue.waiting.length > 1 || typeof indexedDB === "undefined") return;
    const open = indexedDB.open("vostrel-analytics", 1);
    open.onupgradeneeded = function() { open.result.createObjectStore("events", {autoIncrement: true}); };
    open.onsuccess = function() {
        // Only the first waiting event opens the database; those arriving meanwhile just queue.
        // Three events logged during the opening are thus written here in one transaction, in
        // order, and later ones go straight to put.
        queue.db = open.result;
        const store = queue.db.transaction("events", "readwrite").objectStore("events");
        for (const e of queue.waiting) store.add(e);
        queue.waiting = [];
    };
    open.onerror = function() {
        // From here on events are still printed to the console but no longer queued or stored.
        queue.failed = true;
        console.warn("vostrel: no IndexedDB for analytics:", open.error);
    };
});

}  // namespace

void installWebServices(Engine& engine, std::shared_ptr<ShareSheet> fallbackSheet) {
    TypedSet& services = engine.services();
    services.set<BrowserOpener>(std::make_shared<WebBrowserOpener>());
    services.set<ShareSheet>(std::make_shared<WebShareSheet>(std::move(fallbackSheet)));
    services.set<HttpClient>(std::make_shared<WebHttpClient>());
}

void installWebAnalytics(Engine& engine, std::shared_ptr<AnalyticsLog> log) {
    TypedSet& services = engine.services();
    // The sinks write no files here: their events reach the page through the log.
    services.set<DesignEventService>(std::make_shared<JsonlDesignEventService>(std::filesystem::path(), log));
    services.set<EventTracker>(std::make_shared<JsonlEventTracker>(std::filesystem::path(), log));
    services.set<CustomEventService>(std::make_shared<JsonlCustomEventService>(std::filesystem::path(), log));
    // The same log object is registered here and held by the three sinks above, so one listener on
    // it hears them all.
    services.set<AnalyticsLog>(log);
}

// The page's listener for a log: every event to the console and IndexedDB.
void forwardAnalyticsToPage(AnalyticsLog& log) {
    // The temporary string lives until the call returns, which is enough because the page copies
    // the text first thing.
    log.addListener([](const std::string&, const nlohmann::json& event) { webAnalyticsEvent(jsonLine(event).c_str()); });
}

}  // namespace vostrel

// The page's answer to a fetch: the status (0 when none came), the body as
// text, and why it failed.
extern "C" EMSCRIPTEN_KEEPALIVE void vostrel_http_done(int id, int status, const char* body, const char* error) {
    auto& requests = vostrel::requestsInFlight();
    auto it = requests.find(id);
    if (it == requests.end()) return;
    // Taken out of the map before it is settled, so a repeated id finds nothing; the local pointer
    // keeps the request alive meanwhile.
    auto request = std::move(it->second);
    requests.erase(it);
    // Any real HTTP status counts as an answer: 404 goes to answer with its body, and only 0
    // becomes a failure.
    if (status > 0) request->answer(status, body);
    else request->fail(*error ? error : "network error");
}
