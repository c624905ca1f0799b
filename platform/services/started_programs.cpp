#include "platform/services/started_programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace vostrel {

namespace {

// How a program that ended with `status` went, for a failed request.
std::string howItEnded(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace

int StartedPrograms::start(const std::string& command, const std::string& argument,
                           std::shared_ptr<ServiceRequest> ended) {
    std::erase_if(children_, [](const auto& child) { return child->isDone(); });
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program gets no input and none of the game's open files.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    std::vector<char*> argv{const_cast<char*>(command.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, command.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return error;
    if (!ended) ended = std::make_shared<ServiceRequest>();
    children_.push_back(ended);
    // The waiter holds nothing of this object, which may be gone before the
    // program ends; the process's end takes a waiter still waiting with it.
    std::thread([pid, ended] {
        int status = 0;
        pid_t done;
        do done = waitpid(pid, &status, 0);
        while (done < 0 && errno == EINTR);
        if (done != pid) ended->finish(false, "no longer a child of the game");
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ended->finish(true);
        else ended->finish(false, howItEnded(status));
    }).detach();
    return 0;
}

size_t StartedPrograms::running() {
    std::erase_if(children_, [](const auto& child) { return child->isDone(); });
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
