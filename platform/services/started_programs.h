#pragma once
// Programs the game starts and does not wait for (the browser's opener, the
// picture viewer): each is started directly, never through a shell, with one
// argument, no input and none of the game's open files. A thread of its own
// waits for each one and reaps it the moment it ends, so none is left
// defunct and no frame waits for it.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/service_request.h"

namespace vostrel {

class StartedPrograms {
public:
    // Programs still running are left to finish; their waiters reap them.
    ~StartedPrograms() = default;
    // Runs `command argument` (found on PATH when it has no "/"); 0 on
    // success, else the system's error number. `ended` (if given) is
    // finished when the program ends: ok when it exited with status 0, else
    // failed with how it ended ("exit status 3", "signal 9").
    int start(const std::string& command, const std::string& argument,
              std::shared_ptr<ServiceRequest> ended = nullptr);
    // Programs started and not yet seen to end.
    size_t running();
    // Waits until every started program has ended or the time is up; true
    // when none is left.
    bool waitForAll(std::chrono::milliseconds timeout);

private:
    std::vector<std::shared_ptr<const ServiceRequest>> children_;
};

}  // namespace vostrel
