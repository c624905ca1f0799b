#pragma once
// Analytics: every event goes to the three services found in
// engine.services() (design events, the event tracker, the engine's own
// custom events). A service that is not installed is skipped; nothing is ever
// reported back to the game.
//
// Event names are colon-separated words ("Game:OpenHints",
// "Game:Click:Kitchen-Drawer"); they are what the reports show, so they are
// built letter for letter.
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vostrel {

class Engine;
class SceneObject;

class Analytics {
public:
    // The further values come in pairs, key then value; each is turned into
    // its text.
    template <class... Args>
    static void SendEvent(Engine& engine, const std::string& eventName, const Args&... args) {
        static_assert(sizeof...(Args) % 2 == 0, "analytics values come in key/value pairs");
        sendPairs(engine, eventName, nullptr, {toText(args)...});
    }
    // The same with a number attached ("Value").
    template <class... Args>
    static void SendEventValue(Engine& engine, const std::string& eventName, float value,
                               const Args&... args) {
        static_assert(sizeof...(Args) % 2 == 0, "analytics values come in key/value pairs");
        sendPairs(engine, eventName, &value, {toText(args)...});
    }
    // A warning-level error event ("name - message"), and the name with the
    // message as information for the tracker.
    static void Warning(Engine& engine, const std::string& eventName, const std::string& message);
    // A debug-level error event.
    static void Debug(Engine& engine, const std::string& message);

    // The object's name prefixed by its ancestors' names up to, not including,
    // the ancestor named "Rooms", joined by "-" (Kitchen-Drawer). Outside the
    // Rooms subtree, every ancestor up to the scene root counts.
    static std::string GetAnalyticsName(const SceneObject& object);

    // The text of one further value.
    static std::string toText(const std::string& s) { return s; }
    static std::string toText(std::string_view s) { return std::string(s); }
    static std::string toText(const char* s) { return s ? s : ""; }
    static std::string toText(bool b) { return b ? "True" : "False"; }
    template <class N>
        requires std::is_arithmetic_v<N>
    static std::string toText(N n) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }

private:
    static void sendPairs(Engine& engine, const std::string& eventName, const float* value,
                          std::vector<std::string> pairs);
};

}  // namespace vostrel
