/*
 * Stores each service under its interface type, the key that lookups by interface use; a second
 * install replaces both.
 */
#include "platform/services/desktop_services.h"

#include <memory>

#include "platform/engine.h"
#include "platform/services/curl_http_client.h"

namespace vostrel {

void installDesktopServices(Engine& engine, const std::string& browserCommand) {
    engine.services().set<BrowserOpener>(std::make_shared<DesktopBrowserOpener>(browserCommand));
    engine.services().set<HttpClient>(std::make_shared<CurlHttpClient>());
}

}  // namespace vostrel
