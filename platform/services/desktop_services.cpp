#include "platform/services/desktop_services.h"

#include <memory>

#include "platform/engine.h"

namespace vostrel {

void installDesktopServices(Engine& engine, const std::string& browserCommand) {
    engine.services().set<BrowserOpener>(std::make_shared<DesktopBrowserOpener>(browserCommand));
}

}  // namespace vostrel
