/*
 * Passes game events to whichever services the engine holds, looking them up again on every call
 * and giving each a different share of the data. The tracker gets the number and the pairs, the
 * custom event service just the number, the design service the name alone. Warnings skip the
 * custom event service, and debug messages reach the design service alone.
 */
#include "core/analytics.h"

#include <map>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/services/analytics_services.h"

namespace vostrel {

void Analytics::sendPairs(Engine& engine, const std::string& eventName, const float* value,
                          std::vector<std::string> pairs) {
    TypedSet& services = engine.services();
    if (auto* design = services.get<DesignEventService>()) design->designEvent(eventName);
    if (auto* tracker = services.get<EventTracker>()) {
        TrackerEvent event;
        event.type = eventName;
        if (value) event.fields.emplace_back("Value", double(*value));
        // Comparing i + 1 with the size keeps an empty list from wrapping below zero. The strings
        // can be moved out because nothing reads pairs afterwards.
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
            event.fields.emplace_back(std::move(pairs[i]), std::move(pairs[i + 1]));
        tracker->send(event);
    }
    if (auto* custom = services.get<CustomEventService>()) {
        CustomEventData data;
        if (value) data["Value"] = double(*value);
        custom->customEvent(eventName, data);
    }
}

void Analytics::Warning(Engine& engine, const std::string& eventName, const std::string& message) {
    TypedSet& services = engine.services();
    if (auto* design = services.get<DesignEventService>())
        design->errorEvent(ErrorSeverity::Warning, eventName + " - " + message);
    if (auto* tracker = services.get<EventTracker>())
        tracker->sendWithInformation(eventName, toJsonText({{"message", message}}));
}

void Analytics::Debug(Engine& engine, const std::string& message) {
    if (auto* design = engine.services().get<DesignEventService>())
        design->errorEvent(ErrorSeverity::Debug, message);
}

std::string Analytics::GetAnalyticsName(const SceneObject& object) {
    // Grows from the object upwards: Spoon, then Drawer-Spoon, then Kitchen-Drawer-Spoon, stopping
    // at Rooms.
    std::string name = object.name();
    for (const SceneObject* p = object.parent(); p && p->name() != "Rooms"; p = p->parent())
        name = p->name() + "-" + name;
    return name;
}

}  // namespace vostrel
