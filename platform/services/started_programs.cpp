/*
 * Spawns programs without waiting and keeps their process ids until waitpid shows they have ended;
 * starting, counting and waiting all reap first, so finished children do not pile up as zombies.
 */
#include "platform/services/started_programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace vostrel {

int StartedPrograms::start(const std::string& command, const std::string& argument) {
    reap();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program gets no input and none of the game's open files.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors 1 and 2 stay inherited, so the program's output goes where the game's does.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    std::vector<char*> argv{const_cast<char*>(command.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, command.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) children_.push_back(pid);
    return error;
}

void StartedPrograms::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 while the child runs, so it stays listed; ECHILD means no such child is
        // left, and keeping it would hold waitForAll until its timeout.
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

size_t StartedPrograms::running() {
    reap();
    return children_.size();
}

bool StartedPrograms::waitForAll(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() > 0) {
        // Tested after running(), so a zero timeout still succeeds when nothing is left.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace vostrel
