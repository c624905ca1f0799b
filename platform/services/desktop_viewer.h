#pragma once
// Opens a picture with the desktop's viewer: the system's opener command is
// started directly (never through a shell) with the file's path as its only
// argument, and not waited for.
#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/services/share_sheet.h"
#include "platform/services/started_programs.h"

namespace vostrel {

class DesktopFileViewer : public FileViewer {
public:
    explicit DesktopFileViewer(std::string command = defaultCommand());
    ~DesktopFileViewer() override;
    static const char* defaultCommand();
    // Only an absolute path to an existing regular file is opened.
    bool open(const std::string& path) override;
    // Waits until every started viewer has ended or the time is up; true
    // when none is left (for tests).
    bool waitForChildren(std::chrono::milliseconds timeout);

private:
    std::string command_;
    StartedPrograms programs_;
};

}  // namespace vostrel
