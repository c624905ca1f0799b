#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace vostrel {

namespace {

void writeToStderr(LogLevel level, std::string_view message) {
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %.*s\n", tag, int(message.size()), message.data());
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
        if (own) own(level, message);
        return;
    }
    // A copy, so a sink that replaces itself while reporting stays valid.
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    if (sink)
        sink(level, message);
    else
        writeToStderr(level, message);
}

ThreadLogCapture::ThreadLogCapture(LogSink sink) : sink_(std::move(sink)), outer_(threadCapture) {
    threadCapture = this;
}

ThreadLogCapture::~ThreadLogCapture() { threadCapture = outer_; }

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace vostrel
