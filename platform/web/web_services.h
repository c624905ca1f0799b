#pragma once
// The platform's services in a browser page (the web build only):
//  - the browser opener opens http and https addresses in a new tab;
//  - the share sheet hands the text, link and picture to the browser's own
//    share function where there is one, and to a fallback sheet (the game's
//    panel) where there is none or the browser refuses the share outright;
//  - the HTTP client is the browser's fetch, with the desktop client's
//    limits: a time limit, a body limit, no redirects followed;
//  - analytics events go to the browser's console and to an IndexedDB store
//    ("vostrel-analytics", object store "events"), one record per event.
#include <memory>

#include "platform/services/share_sheet.h"

namespace vostrel {

class AnalyticsLog;
class Engine;

// Sets the web forms of the browser opener, the share sheet (with
// `fallbackSheet` behind it) and the HTTP client into engine.services().
void installWebServices(Engine& engine, std::shared_ptr<ShareSheet> fallbackSheet);

// Sets the three analytics services into engine.services(); their events go
// to `log` and from there to the console and IndexedDB.
void installWebAnalytics(Engine& engine, std::shared_ptr<AnalyticsLog> log);
// Hands every event of `log` to the console and IndexedDB; once per log.
void forwardAnalyticsToPage(AnalyticsLog& log);

}  // namespace vostrel
