/*
 * Hands a file to an external viewer command after checking that the path is absolute and names a
 * regular file. Refusals and failed starts are logged and give false.
 */
#include "platform/services/desktop_viewer.h"


#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"


namespace vostrel {

DesktopFileViewer::DesktopFileViewer(std::string command) : command_(std::move(command)) {}

DesktopFileViewer::~DesktopFileViewer() = default;

const char* DesktopFileViewer::defaultCommand() {
#ifdef __APPLE__
    return "open";
#else
    return "xdg-open";
#endif
}

bool DesktopFileViewer::open(const std::string& path) {
    // With an error code, a failing file check yields false instead of throwing, so a missing or
    // unreachable file is simply refused.
    std::error_code ec;
    const std::filesystem::path file(path);
    // Absolute, so the viewer can never take it for one of its options.
    if (path.empty() || !file.is_absolute() || !std::filesystem::is_regular_file(file, ec)) {
        logWarning("viewer: refused to open \"" + path + "\": not an absolute path to a file");
        return false;
    }
    // Zero means the command was started; whether it could show the file is not known here.
    if (const int error = programs_.start(command_, path); error != 0) {
        logError("viewer: cannot start " + command_ + ": " + std::strerror(error));
        return false;
    }
    return true;
}

bool DesktopFileViewer::waitForChildren(std::chrono::milliseconds timeout) {
    return programs_.waitForAll(timeout);
}

}  // namespace vostrel
