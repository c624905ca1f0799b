#pragma once
// A request handed to an outside service (a web call, the share sheet, a
// store purchase). The service finishes it once, from any thread; a routine
// waits for that with
//
//   auto request = http.get(address);         // returns shared_ptr<ServiceRequest>
//   co_await requestDone(request);
//   if (request->succeeded()) use(request->result());
//
// and resumes in the first frame after the request was finished.
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/routine.h"

namespace vostrel {

class ServiceRequest {
public:
    // The first call wins; later ones are ignored, so a service that reports
    // both a failure and a late answer cannot change what the game saw.
    void finish(bool ok, std::string result = {}) {
        std::lock_guard lock(mutex_);
        if (done_) return;
        done_ = true;
        ok_ = ok;
        result_ = std::move(result);
    }
    bool isDone() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    bool succeeded() const {
        std::lock_guard lock(mutex_);
        return done_ && ok_;
    }
    std::string result() const {
        std::lock_guard lock(mutex_);
        return result_;
    }

private:
    mutable std::mutex mutex_;
    bool done_ = false;
    bool ok_ = false;
    std::string result_;
};

// Until the service has finished the request. A null request is done at once.
inline Wait requestDone(std::shared_ptr<const ServiceRequest> request) {
    return until([r = std::move(request)] { return !r || r->isDone(); });
}

}  // namespace vostrel
