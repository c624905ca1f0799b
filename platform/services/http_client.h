#pragma once
// The game's HTTP client: a GET whose completion a routine waits for.
//
//   auto request = http->get(address);
//   co_await requestDone(request);
//   if (request->succeeded()) use(request->body());
//
// A request succeeds when an answer with a status below 400 arrived in full;
// result() (and body()) is then the answer's body. It fails with
// httpError() for a status of 400 or above, or with networkError() when no
// complete answer came: no connection, a failed name look-up, a refused
// certificate, a body over the client's limit, or no answer in time.
#include <memory>
#include <string>

#include "platform/service_request.h"

namespace vostrel {

class HttpRequest : public ServiceRequest {
public:
    // Set by the client before it finishes the request; read them once
    // isDone() says so.
    int status = 0;             // the HTTP status; 0 when none arrived
    bool networkError = false;
    std::string errorMessage;   // why, for reports

    bool httpError() const { return isDone() && !networkError && status >= 400; }
    std::string body() const { return result(); }

    // Finishing helpers for clients and fakes.
    void answer(int httpStatus, std::string body) {
        status = httpStatus;
        finish(httpStatus < 400, std::move(body));
    }
    void fail(std::string why) {
        networkError = true;
        errorMessage = std::move(why);
        finish(false);
    }
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts a GET at once; never null. The answer comes in the background
    // and is seen by routines on the main thread.
    virtual std::shared_ptr<HttpRequest> get(const std::string& address) = 0;
};

}  // namespace vostrel
