#pragma once
// The desktop's HTTP client on libcurl's multi interface, run by one worker
// thread of its own. Every request is finished exactly once from that
// thread; the game sees the answer from a routine on the main thread
// (requestDone), so nothing of the game runs on the worker.
//
// Certificates are always verified, only http and https are spoken, and
// redirects are not followed. A body over `maxBody` bytes, and a request
// not complete after `timeout`, end as network errors, so a service that
// never answers keeps no request waiting for ever.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/http_client.h"

namespace vostrel {

struct CurlHttpOptions {
    std::chrono::milliseconds timeout{30000};
    size_t maxBody = 64 * 1024;
    std::string userAgent = "Vostrel";
};

class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(CurlHttpOptions options = {});
    // Stops the worker; requests still running end as network errors.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& address) override;
    // Requests handed in and not yet finished.
    size_t pending() const;

private:
    struct Shared;
    void run();
    CurlHttpOptions options_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

// Answers every request with a network error at once: headless runs ask no
// outside service.
class OfflineHttpClient : public HttpClient {
public:
    std::shared_ptr<HttpRequest> get(const std::string& address) override {
        asked.push_back(address);
        auto request = std::make_shared<HttpRequest>();
        request->fail("offline");
        return request;
    }
    std::vector<std::string> asked;
};

}  // namespace vostrel
