#pragma once
// The three outside analytics services and the JSON writer, as the game
// reaches them through Engine::services(). Desktop builds install sinks that
// append JSON lines to files in the data folder; tests install recorders.
// None of them reports failures back to the game.
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vostrel {

enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };

// Design events by name, and error events with a severity.
class DesignEventService {
public:
    virtual ~DesignEventService() = default;
    virtual void initialize() {}
    virtual void designEvent(const std::string& name) = 0;
    virtual void errorEvent(ErrorSeverity severity, const std::string& message) = 0;
};

// Typed events with key/value fields; events by name with an information string.
struct TrackerEvent {
    std::string type;
    std::vector<std::pair<std::string, std::variant<std::string, double>>> fields;
};
class EventTracker {
public:
    virtual ~EventTracker() = default;
    virtual void send(const TrackerEvent& event) = 0;
    virtual void sendWithInformation(const std::string& name, const std::string& information) = 0;
};

// The engine's own custom-event analytics: a name with an optional map.
using CustomEventData = std::map<std::string, std::variant<std::string, double>>;
class CustomEventService {
public:
    virtual ~CustomEventService() = default;
    virtual void customEvent(const std::string& name, const CustomEventData& data) = 0;
};

// Turns a map of strings into JSON text (the tracker's information strings).
std::string toJsonText(const std::map<std::string, std::string>& values);

}  // namespace vostrel
