// The HTTP client against a real server on 127.0.0.1: answers, HTTP errors,
// a refused connection, a server that never answers and a body too large.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/services/curl_http_client.h"
#include "tests/support/local_http_server.h"

namespace vostrel {
namespace {

using namespace std::chrono_literals;

// Polls every 2 ms and gives up with false at the limit, so a request that never finishes fails
// the test instead of hanging it. The steady clock keeps the limit right if the system time
// changes.
bool waitDone(const HttpRequest& request, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.isDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(CurlHttpClientTest, AnswersAndFailuresComeBackAsTheirFlags) {
    LocalHttpServer server;
    server.answer("AbC123xyZ0", " 42\n");
    CurlHttpOptions options;
    // The limit is 65536 bytes: /big/65536 just fits, and /big/65537 is one byte too many.
    options.maxBody = 64 * 1024;
    CurlHttpClient client(options);
    struct Case {
        std::string address;
        bool succeeded, httpError, networkError;
        int status;
        std::string body;
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedLocalPort());
    // Each row sets exactly one of the three flags. A 302 counts as a success with its own status
    // and body, so redirects aren't followed. A body over the limit is a network error although
    // the server did answer, and so is a scheme other than HTTP.
    const Case cases[] = {
        {server.base() + "/shares/AbC123xyZ0.json", true, false, false, 200, " 42\n"},
        {server.base() + "/shares/Unknown000.json", false, true, false, 404, ""},
        {server.base() + "/status/400", false, true, false, 400, ""},
        {server.base() + "/status/500", false, true, false, 500, ""},
        {server.base() + "/status/302", true, false, false, 302, "{\"error\":true}"},
        {server.base() + "/big/65536", true, false, false, 200, std::string(65536, '7')},
        {server.base() + "/big/65537", false, false, true, 0, ""},
        {server.base() + "/big/1000000", false, false, true, 0, ""},
        {refused + "/shares/AbC123xyZ0.json", false, false, true, 0, ""},
        {"ftp://127.0.0.1/shares/AbC123xyZ0.json", false, false, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        auto request = client.get(c.address);
        ASSERT_TRUE(waitDone(*request));
        EXPECT_EQ(request->succeeded(), c.succeeded);
        EXPECT_EQ(request->httpError(), c.httpError);
        EXPECT_EQ(request->networkError, c.networkError) << request->errorMessage;
        // Without an HTTP answer there is no status to compare, so the 0 in those rows goes
        // unchecked; the empty bodies of the failed rows are likewise only fillers.
        if (!c.networkError) {
            EXPECT_EQ(request->status, c.status);
        }
        if (c.succeeded) {
            EXPECT_EQ(request->body(), c.body);
        }
    }
    EXPECT_EQ(client.pending(), 0u);
}

TEST(CurlHttpClientTest, ARequestWithoutAnswerEndsAsANetworkErrorInTime) {
    LocalHttpServer server;
    CurlHttpOptions options;
    options.timeout = 300ms;
    CurlHttpClient client(options);
    // Several at once, as a poll every few seconds would pile them up.
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 3; ++i) requests.push_back(client.get(server.base() + "/silent"));
    // The clock starts after the three requests went out, so part of their 300 ms has already
    // passed. The lower bound below is therefore 250 ms: enough to show that they waited for the
    // timeout and didn't fail at once.
    const auto started = std::chrono::steady_clock::now();
    for (auto& request : requests) {
        ASSERT_TRUE(waitDone(*request, 3000ms));
        EXPECT_TRUE(request->networkError);
        EXPECT_FALSE(request->succeeded());
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
    EXPECT_EQ(client.pending(), 0u);
}

// The inner block destroys the client while its request is unanswered; the server outlives it, and
// the shared pointer keeps the request readable afterwards.
TEST(CurlHttpClientTest, RequestsStillRunningAtShutdownEndAsNetworkErrors) {
    LocalHttpServer server;
    std::shared_ptr<HttpRequest> request;
    {
        CurlHttpClient client;
        request = client.get(server.base() + "/silent");
        // Gives the request time to get under way before the client goes.
        std::this_thread::sleep_for(50ms);
    }
    // Checked without waiting: the client's destructor must have finished the request by the time
    // it returns.
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->networkError);
}

}  // namespace
}  // namespace vostrel
