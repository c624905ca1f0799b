#pragma once
// Platform services the game asks for through Engine::services(). Each has a
// desktop implementation and a recorder for tests.
#include <functional>
#include <memory>
#include <string>

#include "platform/service_request.h"

namespace vostrel {

// Opens an address in the device's browser. Only http and https addresses
// are opened; anything else is refused and reported. Returns whether it was
// handed to the browser.
class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    virtual bool open(const std::string& address) = 0;
    // As open; the request finishes once it is known whether anything took
    // the address: ok when something did, failed when nothing could (no
    // opener, no browser, the opener failed). An opener that learns no more
    // than open's answer finishes it at once with that.
    virtual std::shared_ptr<ServiceRequest> openWatched(const std::string& address) {
        auto request = std::make_shared<ServiceRequest>();
        request->finish(open(address));
        return request;
    }
};

// The push-notification client.
class PushClient {
public:
    virtual ~PushClient() = default;
    // Initialised once at boot with the application's identifier (never logged).
    virtual void initialize(const std::string& appId) = 0;
    // Asks the player to allow notifications; `answer` is called once, with
    // true when they allowed them.
    virtual void promptForPermission(std::function<void(bool)> answer) = 0;
};

// The consent dialog for the terms of service and the privacy policy.
class ConsentDialog {
public:
    virtual ~ConsentDialog() = default;
    virtual bool termsAccepted() = 0;
    // Shows the dialog with its two links; `closed` runs when it closes
    // after the player accepted.
    virtual void show(const std::string& privacyPolicyAddress,
                      const std::string& termsOfServiceAddress, std::function<void()> closed) = 0;
};

}  // namespace vostrel
