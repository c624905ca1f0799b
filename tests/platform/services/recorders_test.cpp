/*
 * Checks the recorders that take the place of push prompts, the consent dialog and the analytics
 * services. They hold on to callbacks and calls, so a test decides when a prompt or dialog is
 * answered and can then inspect what was asked.
 */
#include "platform/services/recorders.h"

#include <gtest/gtest.h>

namespace vostrel {
namespace {

TEST(RecordersTest, PromptsAndDialogsWaitForTheTestsAnswer) {
    PushRecorder push;
    std::vector<bool> answers;
    push.initialize("app-id");
    push.promptForPermission([&](bool allowed) { answers.push_back(allowed); });
    // Stores the opposite of the answer to make the order visible: two answers of true give {true,
    // false} if the older prompt is served first, and {false, true} otherwise.
    push.promptForPermission([&](bool allowed) { answers.push_back(!allowed); });
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(push.answer(true));
    EXPECT_TRUE(push.answer(true));
    EXPECT_FALSE(push.answer(true)) << "each prompt is answered once";
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(push.prompts, 2);

    // The acceptance lives in the store, so deleting everything asks again.
    PreferenceStore store;
    // The recorder works on the store through a plain pointer, so the store is declared first and
    // destroyed last.
    ConsentRecorder consent(&store);
    int closed = 0;
    EXPECT_FALSE(consent.termsAccepted());
    EXPECT_FALSE(consent.accept()) << "nothing to accept before the dialog shows";
    consent.show("https://example.org/privacy", "https://example.org/terms", [&] { ++closed; });
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(consent.accept());
    EXPECT_FALSE(consent.accept());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(store.getInt("GDPR_Terms"), 1);
    EXPECT_TRUE(consent.termsAccepted());
    ASSERT_EQ(consent.shown.size(), 1u);
    EXPECT_EQ(consent.shown[0].termsOfServiceAddress, "https://example.org/terms");
    store.deleteAll();
    EXPECT_FALSE(consent.termsAccepted());
}

TEST(RecordersTest, AnalyticsCallsKeepTheirOrderAcrossServices) {
    AnalyticsRecorder analytics;
    // Three interfaces of one object, so their calls land in a single list and can be compared by
    // position.
    DesignEventService& design = analytics;
    EventTracker& tracker = analytics;
    CustomEventService& custom = analytics;
    design.designEvent("Menu:Start");
    tracker.send({"Menu:Start", {{"k", std::string("v")}}});
    custom.customEvent("Menu:Start", {});
    design.errorEvent(ErrorSeverity::Warning, "w - m");
    ASSERT_EQ(analytics.calls.size(), 4u);
    EXPECT_EQ(analytics.calls[1].service, AnalyticsCall::Tracker);
    EXPECT_EQ(analytics.calls[1].fields.size(), 1u);
    EXPECT_EQ(analytics.calls[3].severity, ErrorSeverity::Warning);
    // Counts by name across services: the design, tracker and custom calls match, the error call
    // has another name.
    EXPECT_EQ(analytics.count("Menu:Start"), 3);
    EXPECT_EQ(analytics.names(AnalyticsCall::Error), (std::vector<std::string>{"w - m"}));
}

}  // namespace
}  // namespace vostrel
