/*
 * Sends each message to one place: the calling thread's capture if there is one, else the shared
 * sink, else stderr. The shared sink is swapped and copied under a mutex, while the capture is
 * thread-local and needs no lock. Lines for stderr get a level tag, unless the message already
 * begins with a file position and severity.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace vostrel {

namespace {

void writeToStderr(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "%s\n", logLine(level, message).c_str());
}

// "FILE:LINE:COLUMN: error: " or "...: warning: " at the start of `m`.
bool placedFault(std::string_view m) {
    // npos is the largest size_t, so min gives the earlier match, or the only one.
    const size_t severity = std::min(m.find(": error: "), m.find(": warning: "));
    if (severity == std::string_view::npos) return false;
    size_t at = severity;
    // Reads column and line backwards: in "a.lua:12:5: error: x" it steps over 5, then 12, and
    // stops after "a.lua", which must not be empty.
    for (int number = 0; number < 2; ++number) {
        const size_t digitsEnd = at;
        while (at > 0 && m[at - 1] >= '0' && m[at - 1] <= '9') --at;
        if (at == digitsEnd || at == 0 || m[at - 1] != ':') return false;
        --at;
    }
    return at > 0;
}

// Services may report from their own threads.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

thread_local ThreadLogCapture* threadCapture = nullptr;

}  // namespace

void log(LogLevel level, std::string_view message) {
    if (threadCapture) {
        // Only this thread ever touches its own capture.
        const LogSink& own = threadCapture->sink();
        // A capture with an empty sink drops the message.
        if (own) own(level, message);
        return;
    }
    // A copy, so a sink that replaces itself while reporting stays valid.
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    // Called with the mutex released, so a sink may itself log or call setLogSink without a
    // deadlock.
    if (sink)
        sink(level, message);
    else
        writeToStderr(level, message);
}

// Captures nest: each remembers the one before it and restores it, so they must end in reverse
// order on the thread that made them.
ThreadLogCapture::ThreadLogCapture(LogSink sink) : sink_(std::move(sink)), outer_(threadCapture) {
    threadCapture = this;
}

ThreadLogCapture::~ThreadLogCapture() { threadCapture = outer_; }

std::string logLine(LogLevel level, std::string_view message) {
    if (placedFault(message)) return std::string(message);
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    return "[" + std::string(tag) + "] " + std::string(message);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace vostrel
