#pragma once
// SIGINT and SIGTERM for a headless run: while a StopSignals lives, either
// signal is only noted, and the run asks between frames whether one came, so
// it can end at once and tidy up (`timeout`, a CI job's cancel, Ctrl+C).
// A signal that the process was started with ignored stays ignored, as a
// command started in the background of a script expects.
#include <csignal>
#include <string>

namespace vostrel {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that came first, or 0.
    int received() const;
    // "SIGINT", "SIGTERM".
    static std::string name(int signal);

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    bool installedInt_ = false;
    bool installedTerm_ = false;
};

}  // namespace vostrel
