#include "platform/services/desktop_viewer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace vostrel {

DesktopFileViewer::DesktopFileViewer(std::string command) : command_(std::move(command)) {}

DesktopFileViewer::~DesktopFileViewer() { reap(); }

const char* DesktopFileViewer::defaultCommand() {
#ifdef __APPLE__
    return "open";
#else
    return "xdg-open";
#endif
}

bool DesktopFileViewer::open(const std::string& path) {
    reap();
    std::error_code ec;
    const std::filesystem::path file(path);
    // Absolute, so the viewer can never take it for one of its options.
    if (path.empty() || !file.is_absolute() || !std::filesystem::is_regular_file(file, ec)) {
        logWarning("viewer: refused to open \"" + path + "\": not an absolute path to a file");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    std::vector<char*> argv{const_cast<char*>(command_.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, command_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        logError("viewer: cannot start " + command_ + ": " + std::strerror(error));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopFileViewer::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

bool DesktopFileViewer::waitForChildren(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (reap(), !children_.empty()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace vostrel
