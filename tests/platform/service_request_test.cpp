// A routine waiting on an outside service's request: it resumes in the frame
// after the service finished it, even when the service answers from its own
// thread, and the first answer is the one that counts.
#include <gtest/gtest.h>

#include <thread>

#include "engine_fixture.h"
#include "platform/service_request.h"

namespace vostrel {
namespace {

using testing::EngineTest;

class Caller : public ObjectScript {
public:
    // The request is taken by value so that the suspended routine holds a share of its own; a
    // reference could dangle while it waits. The use count checked in the last test depends on
    // this.
    Routine Ask(std::shared_ptr<ServiceRequest> request) {
        co_await requestDone(request);
        resumedAt = static_cast<int>(engine().frameCount());
        answer = request->succeeded() ? request->result() : "failed";
    }
    // No frame has the number -1, so it means the routine hasn't resumed.
    int resumedAt = -1;
    std::string answer;
};

class ServiceRequestTest : public EngineTest {
protected:
    void SetUp() override {
        start([&](Scene& s) { caller = &s.createObject("Caller").addScript<Caller>(); });
    }
    Caller* caller = nullptr;
};

TEST_F(ServiceRequestTest, ResumesInTheFrameAfterTheServiceAnsweredFromItsThread) {
    auto request = std::make_shared<ServiceRequest>();
    caller->startRoutine(caller->Ask(request));
    frames(5);
    EXPECT_EQ(caller->resumedAt, -1) << "an unanswered request keeps the routine waiting";

    // The thread is joined before the frame count is read and no frame runs in between, so the
    // answer surely came in during frame answeredIn and the next frame() is the one that must
    // resume the routine.
    std::thread service([request] { request->finish(true, "42"); });
    service.join();
    const int answeredIn = static_cast<int>(engine.frameCount());
    frame();
    EXPECT_EQ(caller->resumedAt, answeredIn + 1);
    EXPECT_EQ(caller->answer, "42");
}

TEST_F(ServiceRequestTest, TheFirstAnswerCounts) {
    auto request = std::make_shared<ServiceRequest>();
    caller->startRoutine(caller->Ask(request));
    // Both answers arrive before a frame runs, so the routine wakes to a request finished twice
    // and must still see the failure.
    request->finish(false);
    request->finish(true, "late");
    frame();
    EXPECT_EQ(caller->answer, "failed");
    EXPECT_FALSE(request->succeeded());
}

TEST_F(ServiceRequestTest, StoppingTheWaitingRoutineLeavesTheRequestAlone) {
    auto request = std::make_shared<ServiceRequest>();
    caller->startRoutine(caller->Ask(request));
    // Deactivating the object ends its routine while the request is still open. The answer that
    // follows must neither resume it nor fail for want of a waiter.
    caller->object().setActive(false);
    request->finish(true, "after");
    frames(2);
    EXPECT_EQ(caller->resumedAt, -1);
    EXPECT_EQ(engine.routineCount(), 0u);
    EXPECT_EQ(request.use_count(), 1) << "the stopped routine let go of the request";
}

}  // namespace
}  // namespace vostrel
