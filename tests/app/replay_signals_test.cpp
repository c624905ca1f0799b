// The real `vostrel replay` in a child process, stopped in the middle of a
// long wait by SIGTERM (as `timeout` and CI stop a job) and by SIGINT (Ctrl+C).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the built `vostrel` binary on a script that waits far longer than the test may take,
// signals it mid-wait and checks how it ends. The child's screenshot file is the cue that the run
// is under way, so the signal cannot arrive before the program is running. The fixture gives each
// case its own directory, forks the child with its output sent to a file there, and reaps it
// within a time limit. Exit status and output are then compared with the case's values.
struct SignalCase {
    const char* name;
    int signal;
    // Expected exit status, 128 plus the signal number: SIGTERM is 15, giving 143, and SIGINT is
    // 2, giving 130.
    int status;
};

class ReplaySignals : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override {
        // Process id and case name keep test processes running side by side out of each other's
        // files.
        dir_ = fs::temp_directory_path() /
               ("vostrel-signals-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the command with default signal handling, its output in a file.
    pid_t start(const fs::path& play) {
        const std::string binary = std::string(VOSTREL_BINARY_DIR) + "/vostrel";
        const std::string content = std::string(VOSTREL_SOURCE_DIR) + "/tests/fixtures/basic";
        const std::string data = (dir_ / "data").string();
        const std::string out = (dir_ / "out.txt").string();
        const std::string script = play.string();
        const pid_t pid = fork();
        if (pid == 0) {
            // Ignored signals and the blocked mask survive exec, so a test started with SIGINT
            // ignored would otherwise pass that on to the replay.
            struct sigaction plain {};
            plain.sa_handler = SIG_DFL;
            sigaction(SIGINT, &plain, nullptr);
            sigaction(SIGTERM, &plain, nullptr);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Both streams share one open file and so one offset; neither overwrites what the
            // other wrote.
            dup2(fd, 1);
            dup2(fd, 2);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(binary.c_str(), binary.c_str(), "replay", script.c_str(), "--content", content.c_str(),
                  "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. `_exit` ends the child without running the test
            // program's exit handlers a second time.
            _exit(127);
        }
        return pid;
    }
    // The child's wait status, or -1 when it did not end within `limit` (it is then killed).
    static int waitFor(pid_t pid, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid, &status, WNOHANG) == pid) return status;
            std::this_thread::sleep_for(5ms);
        }
        // A limit of 0 ms skips the loop and comes straight here. The blocking waitpid then reaps
        // the killed child, leaving no zombie.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    std::string output() {
        std::ifstream in(dir_ / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

TEST_P(ReplaySignals, EndTheRunAtOnceSayingSo) {
    const fs::path ready = dir_ / "ready.png";
    const fs::path play = dir_ / "long.play";
    // The screenshot says the run is under way; then 50 minutes of game time.
    std::ofstream(play) << "frames 1\nscreenshot " << ready.string() << "\nwait 3000\n";
    const pid_t pid = start(play);
    ASSERT_GT(pid, 0);
    int status = 0;
    // Up to 3000 polls of 5 ms, about 15 s, for the child to start and write its screenshot.
    for (int i = 0; i < 3000 && !fs::exists(ready); ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the replay ended before its wait:\n" << output();
        std::this_thread::sleep_for(5ms);
    }
    if (!fs::exists(ready)) {
        waitFor(pid, 0ms);
        FAIL() << "the replay never got under way:\n" << output();
    }
    ASSERT_EQ(kill(pid, GetParam().signal), 0);
    status = waitFor(pid, 10s);
    ASSERT_NE(status, -1) << "the replay did not stop within 10 s";
    // The run has to catch the signal and exit by itself; death by the signal's default action
    // would fail here.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
    EXPECT_THAT(output(), ::testing::ContainsRegex("long.play:3:1: note: stopped by " + std::string(GetParam().name) +
                                                   " after [0-9]+ frames"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ReplaySignals,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM, 143}, SignalCase{"SIGINT", SIGINT, 130}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vostrel
