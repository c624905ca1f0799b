/*
 * Checks that an address is a web address and starts the opener command with it. Both ways of
 * opening go through start(), which tests the address before launching anything and logs a refusal
 * or a failed launch. open() reports the immediate outcome as a bool, while openWatched() hands
 * back the request that also carries the later one.
 */
#include "platform/services/desktop_browser.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"


namespace vostrel {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as it may appear in a report: control characters escaped so a
// refused address cannot forge lines of the log, and long ones cut short.
std::string printable(std::string_view address) {
    std::string result;
    // The limit counts input bytes, so with every byte escaped to four characters the result can
    // reach 803. Unsigned, so UTF-8 bytes do not compare as below 0x20.
    for (unsigned char c : address.substr(0, 200)) {
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            result += escaped;
        } else {
            result += static_cast<char>(c);
        }
    }
    if (address.size() > 200) result += "...";
    return result;
}

}  // namespace

bool isWebAddress(std::string_view address) {
    size_t rest;
    if (startsWithNoCase(address, "https://")) rest = 8;
    else if (startsWithNoCase(address, "http://")) rest = 7;
    else return false;
    if (address.size() <= rest || address[rest] == '/') return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

const char* DesktopBrowserOpener::defaultCommand() {
#ifdef __APPLE__
    return "open";
#else
    return "xdg-open";
#endif
}

DesktopBrowserOpener::DesktopBrowserOpener(std::string command) : command_(std::move(command)) {}

DesktopBrowserOpener::~DesktopBrowserOpener() = default;

bool DesktopBrowserOpener::open(const std::string& address) {
    // start() finishes the request without a null check, so it gets one here even though nobody
    // reads it.
    return start(address, std::make_shared<ServiceRequest>());
}

std::shared_ptr<ServiceRequest> DesktopBrowserOpener::openWatched(const std::string& address) {
    auto request = std::make_shared<ServiceRequest>();
    // The bool can be dropped: on failure start() has already finished the request as failed.
    start(address, request);
    return request;
}

bool DesktopBrowserOpener::start(const std::string& address, const std::shared_ptr<ServiceRequest>& ended) {
    if (!isWebAddress(address)) {
        logWarning("browser: refused to open \"" + printable(address) +
                   "\": only http:// and https:// addresses without spaces or control characters are opened");
        ended->finish(false, "refused");
        return false;
    }
    if (const int error = programs_.start(command_, address, ended); error != 0) {
        logError("browser: cannot start " + command_ + " to open \"" + printable(address) +
                 "\": " + std::strerror(error));
        ended->finish(false, std::strerror(error));
        return false;
    }
    // The command was launched; whether it opened the address is not known yet.
    return true;
}

size_t DesktopBrowserOpener::running() { return programs_.running(); }

bool DesktopBrowserOpener::waitForChildren(std::chrono::milliseconds timeout) {
    // Covers openers from both open() and openWatched(), which share programs_.
    return programs_.waitForAll(timeout);
}

}  // namespace vostrel
