#pragma once
// Programs the game starts and does not wait for (the browser's opener, the
// picture viewer): each is started directly, never through a shell, with one
// argument, no input and none of the game's open files, and reaped once it
// has ended.
#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vostrel {

class StartedPrograms {
public:
    // Reaps the programs that have ended; the others are left to finish.
    ~StartedPrograms() { reap(); }
    // Runs `command argument` (found on PATH when it has no "/"); 0 on
    // success, else the system's error number.
    int start(const std::string& command, const std::string& argument);
    // Programs started and not yet seen to end.
    size_t running();
    // Waits until every started program has ended or the time is up; true
    // when none is left.
    bool waitForAll(std::chrono::milliseconds timeout);

private:
    void reap();
    std::vector<pid_t> children_;
};

}  // namespace vostrel
