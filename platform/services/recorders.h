#pragma once
// Recorders of the platform's services for tests: each keeps every call in
// order, and the interactive ones (push prompt, consent dialog) wait until
// the test answers or closes them.
//
//   auto recorders = installRecorders(engine);
//   ... run frames ...
//   EXPECT_EQ(recorders.analytics->names(AnalyticsCall::Design), (std::vector<std::string>{"Menu:Start"}));
//   recorders.consent->accept();
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/services/analytics_services.h"
#include "platform/services/platform_services.h"

namespace vostrel {

// One call to one of the three analytics services.
struct AnalyticsCall {
    enum Service { Initialize, Design, Error, Tracker, TrackerInformation, Custom };
    Service service = Initialize;
    std::string name;                   // event name, tracker type, or the error's message
    ErrorSeverity severity = ErrorSeverity::Info;  // Error
    decltype(TrackerEvent::fields) fields;     // Tracker
    std::string information;            // TrackerInformation
    CustomEventData data;               // Custom
};

// All three analytics services in one, with one list of calls in the order
// they were made (so a test sees how one game event fans out).
class AnalyticsRecorder : public DesignEventService, public EventTracker, public CustomEventService {
public:
    void initialize() override { add(AnalyticsCall::Initialize, ""); }
    void designEvent(const std::string& name) override { add(AnalyticsCall::Design, name); }
    void errorEvent(ErrorSeverity severity, const std::string& message) override {
        add(AnalyticsCall::Error, message).severity = severity;
    }
    void send(const TrackerEvent& event) override { add(AnalyticsCall::Tracker, event.type).fields = event.fields; }
    void sendWithInformation(const std::string& name, const std::string& information) override {
        add(AnalyticsCall::TrackerInformation, name).information = information;
    }
    void customEvent(const std::string& name, const CustomEventData& data) override {
        add(AnalyticsCall::Custom, name).data = data;
    }

    // The names of the calls to one service, in order.
    std::vector<std::string> names(AnalyticsCall::Service service) const {
        std::vector<std::string> result;
        for (const AnalyticsCall& call : calls)
            if (call.service == service) result.push_back(call.name);
        return result;
    }
    // Calls of any service under that name.
    int count(const std::string& name) const {
        int n = 0;
        for (const AnalyticsCall& call : calls) n += call.name == name;
        return n;
    }
    bool initialized() const {
        for (const AnalyticsCall& call : calls)
            if (call.service == AnalyticsCall::Initialize) return true;
        return false;
    }
    void clear() { calls.clear(); }

    std::vector<AnalyticsCall> calls;

private:
    AnalyticsCall& add(AnalyticsCall::Service service, const std::string& name) {
        AnalyticsCall& call = calls.emplace_back();
        call.service = service;
        call.name = name;
        return call;
    }
};

class BrowserRecorder : public BrowserOpener {
public:
    bool open(const std::string& address) override {
        opened.push_back(address);
        return answer;
    }
    std::vector<std::string> opened;  // every address asked for, in order
    bool answer = true;               // what open() returns
};

class PushRecorder : public PushClient {
public:
    void initialize(const std::string& appId) override { appIds.push_back(appId); }
    void promptForPermission(std::function<void(bool)> answer) override {
        ++prompts;
        pending.push_back(std::move(answer));
    }
    // Answers the oldest open prompt; false when none is open.
    bool answer(bool allowed) {
        if (pending.empty()) return false;
        auto callback = std::move(pending.front());
        pending.erase(pending.begin());
        if (callback) callback(allowed);
        return true;
    }
    bool initialized() const { return !appIds.empty(); }

    std::vector<std::string> appIds;  // every initialize, in order
    int prompts = 0;
    std::vector<std::function<void(bool)>> pending;
};

// The consent dialog. With a store it keeps the acceptance where the game's
// dialog does (the int "GDPR_Terms" = 1), so a reset of the store asks again.
class ConsentRecorder : public ConsentDialog {
public:
    explicit ConsentRecorder(PreferenceStore* store = nullptr) : store_(store) {}
    static constexpr const char* kAcceptedKey = "GDPR_Terms";

    bool termsAccepted() override { return store_ ? store_->getInt(kAcceptedKey) == 1 : accepted_; }
    void show(const std::string& privacyPolicyAddress, const std::string& termsOfServiceAddress,
              std::function<void()> closed) override {
        shown.push_back({privacyPolicyAddress, termsOfServiceAddress});
        closed_ = std::move(closed);
    }
    // The player accepts: the acceptance is recorded and the dialog closes.
    // False when no dialog is showing.
    bool accept() {
        if (!showing()) return false;
        setAccepted(true);
        auto closed = std::move(closed_);
        closed_ = nullptr;
        if (closed) closed();
        return true;
    }
    void setAccepted(bool accepted) {
        accepted_ = accepted;
        if (store_) {
            if (accepted) store_->setInt(kAcceptedKey, 1);
            else store_->deleteKey(kAcceptedKey);
        }
    }
    bool showing() const { return static_cast<bool>(closed_); }

    struct Shown {
        std::string privacyPolicyAddress;
        std::string termsOfServiceAddress;
    };
    std::vector<Shown> shown;  // every show, in order

private:
    PreferenceStore* store_;
    bool accepted_ = false;
    std::function<void()> closed_;
};

struct Recorders {
    std::shared_ptr<AnalyticsRecorder> analytics;
    std::shared_ptr<BrowserRecorder> browser;
    std::shared_ptr<PushRecorder> push;
    std::shared_ptr<ConsentRecorder> consent;
};

// Creates every recorder and sets it into engine.services() under its
// service's kind. The consent recorder keeps its acceptance in the engine's store.
inline Recorders installRecorders(Engine& engine) {
    Recorders r{std::make_shared<AnalyticsRecorder>(), std::make_shared<BrowserRecorder>(),
                std::make_shared<PushRecorder>(), std::make_shared<ConsentRecorder>(&engine.store())};
    TypedSet& services = engine.services();
    services.set<DesignEventService>(r.analytics);
    services.set<EventTracker>(r.analytics);
    services.set<CustomEventService>(r.analytics);
    services.set<AnalyticsRecorder>(r.analytics);
    services.set<BrowserOpener>(r.browser);
    services.set<BrowserRecorder>(r.browser);
    services.set<PushClient>(r.push);
    services.set<PushRecorder>(r.push);
    services.set<ConsentDialog>(r.consent);
    services.set<ConsentRecorder>(r.consent);
    return r;
}

}  // namespace vostrel
