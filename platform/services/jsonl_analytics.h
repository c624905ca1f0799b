#pragma once
// Desktop sinks for the three analytics services: each appends its events as
// JSON lines, with a UTC time stamp, to its own file in the data folder, and
// hands every event to the shared AnalyticsLog.
//
// Every event is one JSON object:
//   {"time":"2026-12-23T11:05:00.123Z","service":"design","name":"Menu:Start"}
//   {"time":…,"service":"error","name":"<message>","severity":"warning"}
//   {"time":…,"service":"tracker","name":"<type>","fields":{"key":"text" or number,…}}
//   {"time":…,"service":"tracker","name":"<name>","information":"<JSON text>"}
//   {"time":…,"service":"custom","name":"<name>","data":{…}}
// Files are opened for appending and each line is flushed as it is written,
// so a crash loses no event and a later run adds to the same files. Failures
// to write are reported once through the log and never reach the game.
//
// Main thread only.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/analytics_services.h"

namespace vostrel {

class Engine;

// Appends JSON objects as lines to one file.
class JsonLinesFile {
public:
    // An empty path writes nothing.
    explicit JsonLinesFile(std::filesystem::path file);
    // Writes `event` as one line; false (reported once) when it could not.
    bool append(const nlohmann::json& event);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::ofstream out_;
    bool failureReported_ = false;
};

// Every event of all three services, in the order they were sent: written
// to the optional events file and handed to the listeners.
class AnalyticsLog {
public:
    using Listener = std::function<void(const std::string& name, const nlohmann::json& event)>;

    // `eventsFile`: the extra JSON-lines file with every event, or none.
    explicit AnalyticsLog(std::optional<std::filesystem::path> eventsFile = std::nullopt);

    // Writes a complete event (as made by makeAnalyticsEvent) to the events
    // file and hands it to the listeners.
    void add(const nlohmann::json& event);
    // Makes the event and adds it; returns it.
    nlohmann::json record(std::string_view service, const std::string& name,
                          nlohmann::json extra = nlohmann::json::object());

    // Listeners are called after the event is written, in the order they
    // were added. Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    // How many events of that name were recorded (any service).
    int count(const std::string& name) const;
    bool sent(const std::string& name) const { return count(name) > 0; }
    int total() const { return total_; }
    const std::optional<std::filesystem::path>& eventsFile() const { return eventsPath_; }

private:
    std::optional<std::filesystem::path> eventsPath_;
    std::unique_ptr<JsonLinesFile> events_;
    std::map<int, Listener> listeners_;
    std::map<std::string, int> counts_;
    int nextListener_ = 1;
    int total_ = 0;
};

// The UTC wall-clock time as ISO 8601 with milliseconds.
std::string analyticsTimeStamp();
// `extra` (an object) with "time", "service" and "name" added.
nlohmann::json makeAnalyticsEvent(std::string_view service, const std::string& name,
                                  nlohmann::json extra = nlohmann::json::object());
// One line of JSON text; text that is not valid UTF-8 is written with
// replacement characters rather than failing.
std::string jsonLine(const nlohmann::json& value);
// Stable names of the severities as they appear in the lines ("warning", …).
const char* severityName(ErrorSeverity severity);

class JsonlDesignEventService : public DesignEventService {
public:
    JsonlDesignEventService(std::filesystem::path file, std::shared_ptr<AnalyticsLog> log);
    void initialize() override { initialized_ = true; }
    void designEvent(const std::string& name) override;
    void errorEvent(ErrorSeverity severity, const std::string& message) override;
    bool initialized() const { return initialized_; }

private:
    JsonLinesFile file_;
    std::shared_ptr<AnalyticsLog> log_;
    bool initialized_ = false;
};

class JsonlEventTracker : public EventTracker {
public:
    JsonlEventTracker(std::filesystem::path file, std::shared_ptr<AnalyticsLog> log);
    // Fields go into one object; a key given twice keeps its last value.
    void send(const TrackerEvent& event) override;
    void sendWithInformation(const std::string& name, const std::string& information) override;

private:
    JsonLinesFile file_;
    std::shared_ptr<AnalyticsLog> log_;
};

class JsonlCustomEventService : public CustomEventService {
public:
    JsonlCustomEventService(std::filesystem::path file, std::shared_ptr<AnalyticsLog> log);
    void customEvent(const std::string& name, const CustomEventData& data) override;

private:
    JsonLinesFile file_;
    std::shared_ptr<AnalyticsLog> log_;
};

// The sinks' file names inside the data folder.
inline constexpr const char* kDesignEventsFile = "design-events.jsonl";
inline constexpr const char* kTrackerEventsFile = "tracker-events.jsonl";
inline constexpr const char* kCustomEventsFile = "custom-events.jsonl";

// Creates the three sinks writing into `dataDir` and one AnalyticsLog (with
// `eventsFile`, appended to) and sets them into engine.services() as
// DesignEventService, EventTracker, CustomEventService and AnalyticsLog.
// Returns the log.
std::shared_ptr<AnalyticsLog> installDesktopAnalytics(Engine& engine, const std::filesystem::path& dataDir,
                                                      std::optional<std::filesystem::path> eventsFile);
// The same with a log that outlives the engine (a playtest's restart keeps
// one log, so its events file and listeners carry on).
void installDesktopAnalytics(Engine& engine, const std::filesystem::path& dataDir,
                             std::shared_ptr<AnalyticsLog> log);

}  // namespace vostrel
