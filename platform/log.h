#pragma once
// Reports from the engine and the game: content and caller mistakes go here
// with a message that names the object and the setting, and the game goes on.
#include <functional>
#include <string>
#include <string_view>

namespace vostrel {

enum class LogLevel { Info, Warning, Error };

void log(LogLevel level, std::string_view message);
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

// The line a report prints as: "[error] MESSAGE", or the message alone when
// it is a fault line that names its place ("FILE:LINE:COLUMN: error: ..."),
// so that an editor opens it.
std::string logLine(LogLevel level, std::string_view message);

// Replaces where reports go (stderr by default); returns the previous sink.
// Tests install a recorder.
using LogSink = std::function<void(LogLevel, std::string_view)>;
LogSink setLogSink(LogSink sink);

// While one lives, reports made on its own thread go to its sink instead of
// the process's, so engines run side by side on worker threads each keep
// their own reports. Nests: the innermost one on a thread hears them.
class ThreadLogCapture {
public:
    explicit ThreadLogCapture(LogSink sink);
    ~ThreadLogCapture();
    ThreadLogCapture(const ThreadLogCapture&) = delete;
    ThreadLogCapture& operator=(const ThreadLogCapture&) = delete;
    const LogSink& sink() const { return sink_; }

private:
    LogSink sink_;
    ThreadLogCapture* outer_;
};

}  // namespace vostrel
