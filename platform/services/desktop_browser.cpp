#include "platform/services/desktop_browser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>

#include "platform/log.h"

extern char** environ;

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

DesktopBrowserOpener::~DesktopBrowserOpener() { reap(); }

bool DesktopBrowserOpener::open(const std::string& address) {
    reap();
    if (!isWebAddress(address)) {
        logWarning("browser: refused to open \"" + printable(address) +
                   "\": only http:// and https:// addresses without spaces or control characters are opened");
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener gets no input and none of the game's open files.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    std::vector<char*> argv{const_cast<char*>(command_.c_str()), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = -1;
    int error = posix_spawnp(&pid, command_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        logError("browser: cannot start " + command_ + " to open \"" + printable(address) +
                 "\": " + std::strerror(error));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopBrowserOpener::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

size_t DesktopBrowserOpener::running() {
    reap();
    return children_.size();
}

bool DesktopBrowserOpener::waitForChildren(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace vostrel
