#pragma once
// Installs the desktop's platform services into an engine.
#include <string>

#include "platform/services/desktop_browser.h"

namespace vostrel {

class Engine;

// Sets a DesktopBrowserOpener running `browserCommand` into
// engine.services() as the BrowserOpener, and a CurlHttpClient as the
// HttpClient. (The analytics sinks come from
// installDesktopAnalytics, the store from SqlitePreferenceStore::open.)
void installDesktopServices(Engine& engine,
                            const std::string& browserCommand = DesktopBrowserOpener::defaultCommand());

}  // namespace vostrel
