/*
 * Notes the first SIGINT or SIGTERM so that the program can poll for it and stop in its own time.
 * The constructor clears the noted signal and installs the handlers, and the destructor puts the
 * previous ones back.
 */
#include "app/stop_signals.h"

namespace vostrel {
namespace {

volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void noteStopSignal(int signal) {
    if (receivedSignal == 0) receivedSignal = signal;
}

// Installs the noting handler for `signal` unless the signal is ignored.
bool install(int signal, struct sigaction& previous) {
    // The null action only queries the current handler. A signal that was ignored, as under nohup,
    // stays ignored, and false keeps the destructor from restoring it.
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return false;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

StopSignals::StopSignals() {
    receivedSignal = 0;
    installedInt_ = install(SIGINT, previousInt_);
    installedTerm_ = install(SIGTERM, previousTerm_);
}

StopSignals::~StopSignals() {
    if (installedInt_) sigaction(SIGINT, &previousInt_, nullptr);
    if (installedTerm_) sigaction(SIGTERM, &previousTerm_, nullptr);
}

int StopSignals::received() const { return receivedSignal; }

std::string StopSignals::name(int signal) {
    if (signal == SIGINT) return "SIGINT";
    if (signal == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(signal);
}

}  // namespace vostrel
