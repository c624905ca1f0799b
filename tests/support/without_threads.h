#pragma once
// Runs a piece of a test where the system lets the process start no thread
// besides its own: in a child process, as a user of its own (when the tests
// run as root) with a limit of one process. The child's exit status is the
// answer: 0 when `body` returned true, 1 when false, 2 when it threw (where
// the game would abort), 3 when the limit could not be set.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

namespace vostrel::testing {

enum WithoutThreads { kBodyHeld = 0, kBodyFailed = 1, kBodyThrew = 2, kNoLimit = 3 };

inline int runWithoutThreadsToSpare(const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kNoLimit);
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0) _exit(kNoLimit);
        try {
            _exit(body() ? kBodyHeld : kBodyFailed);
        } catch (...) {
            _exit(kBodyThrew);
        }
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "waitpid failed";
        return -1;
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the child died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace vostrel::testing
