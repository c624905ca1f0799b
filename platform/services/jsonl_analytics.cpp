/*
 * Writes analytics events as JSON lines and keeps a shared record of them. A sink turns each call
 * into one event, appends it to its own file and passes it to the AnalyticsLog, if it has one. The
 * log counts the event by name, copies it to an optional combined file and then calls the
 * listeners. Write failures are logged and do not reach the game.
 */
#include "platform/services/jsonl_analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <system_error>

#include "platform/engine.h"
#include "platform/log.h"

namespace vostrel {

namespace {

// Numbers stay JSON numbers and are not turned into text: a double 3 is written as 3.0, a string
// "3" as "3".
nlohmann::json fieldValue(const std::variant<std::string, double>& value) {
    if (const double* number = std::get_if<double>(&value)) return *number;
    return std::get<std::string>(value);
}

}  // namespace

std::string analyticsTimeStamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // Comes from the same clock reading as the seconds, so the two parts belong together. The zero
    // padding below matters: 42 milliseconds must read .042, not .42.
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
    return text;
}

const char* severityName(ErrorSeverity severity) {
    switch (severity) {
        case ErrorSeverity::Debug: return "debug";
        case ErrorSeverity::Info: return "info";
        case ErrorSeverity::Warning: return "warning";
        case ErrorSeverity::Error: return "error";
        case ErrorSeverity::Critical: return "critical";
    }
    return "unknown";
}

nlohmann::json makeAnalyticsEvent(std::string_view service, const std::string& name, nlohmann::json extra) {
    // An extra that is not an object is dropped. The three keys are set afterwards, so an extra
    // that brings its own "time", "service" or "name" has it overwritten.
    nlohmann::json event = extra.is_object() ? std::move(extra) : nlohmann::json::object();
    event["time"] = analyticsTimeStamp();
    event["service"] = std::string(service);
    event["name"] = name;
    return event;
}

// Without indentation, and with newlines inside strings escaped, a value takes exactly one line.
// Invalid UTF-8 is replaced by the replacement character, where the default handler would throw.
std::string jsonLine(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string toJsonText(const std::map<std::string, std::string>& values) {
    return jsonLine(nlohmann::json(values));
}

// --- JsonLinesFile --------------------------------------------------------------

JsonLinesFile::JsonLinesFile(std::filesystem::path file) : path_(std::move(file)) {
    if (path_.empty()) return;
    // The error is not looked at here: if the folder could not be made, the open below fails and
    // reports it.
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_) {
        failureReported_ = true;
        logError("analytics: cannot open " + path_.string() + " for appending; its events are not written");
    }
}

bool JsonLinesFile::append(const nlohmann::json& event) {
    // An empty path means a file that is switched off: events are dropped and count as written.
    if (path_.empty()) return true;
    if (out_) {
        out_ << jsonLine(event) << '\n';
        // Flushing per event brings write errors out now, for the check below, and leaves no
        // finished line in the buffer if the program dies. Once failed, the stream stays failed,
        // so later events are skipped and the error is logged once.
        out_.flush();
    }
    if (out_) return true;
    if (!failureReported_) {
        failureReported_ = true;
        logError("analytics: cannot write to " + path_.string() + "; later events may be missing");
    }
    return false;
}

// --- AnalyticsLog -------------------------------------------------------------

AnalyticsLog::AnalyticsLog(std::optional<std::filesystem::path> eventsFile)
    : eventsPath_(std::move(eventsFile)) {
    if (eventsPath_) events_ = std::make_unique<JsonLinesFile>(*eventsPath_);
}

void AnalyticsLog::add(const nlohmann::json& event) {
    ++total_;
    std::string name;
    if (auto it = event.find("name"); it != event.end() && it->is_string()) name = it->get<std::string>();
    // Counted before the listeners run, so a listener that asks count() already sees this event
    // included.
    ++counts_[name];
    if (events_) events_->append(event);
    // A listener may add or remove listeners; the ones present now are called.
    auto listeners = listeners_;
    // Since this walks a copy, a listener removed by an earlier one during this event is still
    // called once more, and one added now first hears the next event.
    for (auto& [id, listener] : listeners) {
        try {
            listener(name, event);
        } catch (const std::exception& e) {
            // Analytics never fail the game; the listener's fault is reported.
            logError("analytics: a listener failed on event " + name + ": " + e.what());
        } catch (...) {
            logError("analytics: a listener failed on event " + name);
        }
    }
}

nlohmann::json AnalyticsLog::record(std::string_view service, const std::string& name, nlohmann::json extra) {
    nlohmann::json event = makeAnalyticsEvent(service, name, std::move(extra));
    add(event);
    return event;
}

int AnalyticsLog::addListener(Listener listener) {
    int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void AnalyticsLog::removeListener(int id) { listeners_.erase(id); }

int AnalyticsLog::count(const std::string& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

// --- the sinks ------------------------------------------------------------------

namespace {

void emit(JsonLinesFile& file, AnalyticsLog* log, std::string_view service, const std::string& name,
          nlohmann::json extra = nlohmann::json::object()) {
    // The event is built once, so the sink's file and the log carry the same time stamp.
    nlohmann::json event = makeAnalyticsEvent(service, name, std::move(extra));
    file.append(event);
    if (log) log->add(event);
}

}  // namespace

JsonlDesignEventService::JsonlDesignEventService(std::filesystem::path file, std::shared_ptr<AnalyticsLog> log)
    : file_(std::move(file)), log_(std::move(log)) {}

void JsonlDesignEventService::designEvent(const std::string& name) {
    emit(file_, log_.get(), "design", name);
}

void JsonlDesignEventService::errorEvent(ErrorSeverity severity, const std::string& message) {
    // The message serves as the event's name, so the log keeps a separate count for each distinct
    // message.
    emit(file_, log_.get(), "error", message, {{"severity", severityName(severity)}});
}

JsonlEventTracker::JsonlEventTracker(std::filesystem::path file, std::shared_ptr<AnalyticsLog> log)
    : file_(std::move(file)), log_(std::move(log)) {}

void JsonlEventTracker::send(const TrackerEvent& event) {
    nlohmann::json fields = nlohmann::json::object();
    // The fields get an object of their own, so a field called "time" cannot clash with the
    // event's time. If a key comes twice, the last value stays: a=1, a=2 gives a=2.
    for (const auto& [key, value] : event.fields) fields[key] = fieldValue(value);
    emit(file_, log_.get(), "tracker", event.type, {{"fields", std::move(fields)}});
}

void JsonlEventTracker::sendWithInformation(const std::string& name, const std::string& information) {
    emit(file_, log_.get(), "tracker", name, {{"information", information}});
}

JsonlCustomEventService::JsonlCustomEventService(std::filesystem::path file, std::shared_ptr<AnalyticsLog> log)
    : file_(std::move(file)), log_(std::move(log)) {}

void JsonlCustomEventService::customEvent(const std::string& name, const CustomEventData& data) {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [key, value] : data) fields[key] = fieldValue(value);
    emit(file_, log_.get(), "custom", name, {{"data", std::move(fields)}});
}

// --- installation ---------------------------------------------------------------

void installDesktopAnalytics(Engine& engine, const std::filesystem::path& dataDir,
                             std::shared_ptr<AnalyticsLog> log) {
    // The three sinks share this one log, so its counts and listeners cover them all. It is also
    // installed as a service, which lets other code reach it.
    if (!log) log = std::make_shared<AnalyticsLog>();
    TypedSet& services = engine.services();
    services.set<DesignEventService>(std::make_shared<JsonlDesignEventService>(dataDir / kDesignEventsFile, log));
    services.set<EventTracker>(std::make_shared<JsonlEventTracker>(dataDir / kTrackerEventsFile, log));
    services.set<CustomEventService>(std::make_shared<JsonlCustomEventService>(dataDir / kCustomEventsFile, log));
    services.set<AnalyticsLog>(log);
}

std::shared_ptr<AnalyticsLog> installDesktopAnalytics(Engine& engine, const std::filesystem::path& dataDir,
                                                      std::optional<std::filesystem::path> eventsFile) {
    // The log is a shared pointer, so the call below picks the other overload, which does the
    // installing.
    auto log = std::make_shared<AnalyticsLog>(std::move(eventsFile));
    installDesktopAnalytics(engine, dataDir, log);
    return log;
}

}  // namespace vostrel
