#pragma once
// The desktop's browser opener: hands an http or https address to the
// system's opener command as its only argument, started directly (never
// through a shell) and not waited for.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/services/platform_services.h"
#include "platform/services/started_programs.h"

namespace vostrel {

// True for an address that a browser may be given: it starts with "http://"
// or "https://" (scheme in any case), names something after the "//", and
// holds no space or control character.
bool isWebAddress(std::string_view address);

class DesktopBrowserOpener : public BrowserOpener {
public:
    // The system's opener command on this platform.
    static const char* defaultCommand();

    // `command` is run as `command address` (found on PATH when it has no "/").
    explicit DesktopBrowserOpener(std::string command = defaultCommand());
    // Openers still running are left to finish (and are reaped when they do).
    ~DesktopBrowserOpener() override;

    // Refuses (and reports) anything but a web address; false also when the
    // command could not be started.
    bool open(const std::string& address) override;
    // The same; the request finishes when the opener ends, failed when it
    // could not be started or ended with a status other than 0 (which is how
    // the opener says that nothing on the system opens the address).
    std::shared_ptr<ServiceRequest> openWatched(const std::string& address) override;

    const std::string& command() const { return command_; }
    // Openers started and not yet seen to end.
    size_t running();
    // Waits until every started opener has ended or the time is up; true
    // when none is left (for tests and for a clean exit).
    bool waitForChildren(std::chrono::milliseconds timeout);

private:
    bool start(const std::string& address, const std::shared_ptr<ServiceRequest>& ended);

    std::string command_;
    StartedPrograms programs_;
};

}  // namespace vostrel
