/*
 * Runs GET requests on one worker thread, which alone drives the libcurl transfers. get() queues a
 * transfer under a mutex and wakes the worker, which takes over the queue, starts the transfers,
 * finishes each request as its transfer ends and sleeps until there is more to do. The destructor
 * raises a stop flag, joins the worker and fails whatever was never started. A transfer shares
 * ownership of its request, so the caller may drop its own pointer.
 */
#include "platform/services/curl_http_client.h"

#include <curl/curl.h>

#include <deque>
#include <map>
#include <mutex>

#include "platform/log.h"

namespace vostrel {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::shared_ptr<HttpRequest> request;
    std::string address;
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
};

// libcurl calls this for each piece of a body as it arrives. Taking fewer bytes than were handed
// in ends the transfer, and tooLarge lets run() tell this case from other write errors. With the
// default limit of 65536 and 65000 bytes held, a piece of 536 still fits, while one of 537 ends
// the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBody) {
        transfer->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

}  // namespace

// The mutex guards incoming, pending and stopping; multi is set before the worker starts and is
// only read from then on.
struct CurlHttpClient::Shared {
    mutable std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    size_t pending = 0;
    bool stopping = false;
    CURLM* multi = nullptr;
};

CurlHttpClient::CurlHttpClient(CurlHttpOptions options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
    globalInit();
    shared_->multi = curl_multi_init();
    if (!shared_->multi) {
        logError("http: cannot start libcurl; every request ends as a network error");
        return;
    }
    worker_ = std::thread([this] { run(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    // The wake-up has to follow the flag: a worker asleep in its poll then wakes, sees stopping
    // and leaves its loop.
    if (shared_->multi) curl_multi_wakeup(shared_->multi);
    if (worker_.joinable()) worker_.join();
    for (auto& transfer : shared_->incoming) transfer->request->fail("the HTTP client was shut down");
    if (shared_->multi) curl_multi_cleanup(shared_->multi);
}

size_t CurlHttpClient::pending() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->pending;
}

std::shared_ptr<HttpRequest> CurlHttpClient::get(const std::string& address) {
    auto request = std::make_shared<HttpRequest>();
    if (!shared_->multi) {
        request->fail("libcurl is not available");
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->address = address;
    transfer->maxBody = options_.maxBody;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->incoming.push_back(std::move(transfer));
        ++shared_->pending;
    }
    curl_multi_wakeup(shared_->multi);
    return request;
}

void CurlHttpClient::run() {
    CURLM* multi = shared_->multi;
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    auto finished = [this](Transfer&) {
        std::lock_guard lock(shared_->mutex);
        --shared_->pending;
    };
    auto start = [&](std::unique_ptr<Transfer> transfer) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            transfer->request->fail("cannot make a libcurl transfer");
            finished(*transfer);
            return;
        }
        const long timeoutMs = long(options_.timeout.count());
        curl_easy_setopt(easy, CURLOPT_URL, transfer->address.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect therefore arrives as an ordinary answer: status 302 is below 400, so the
        // request succeeds with the redirect's own body.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Ends a transfer early when the server announces a longer body; collect() catches those
        // whose size is not announced.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxBody));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            transfer->request->fail("cannot start the transfer");
            finished(*transfer);
            return;
        }
        running[easy] = std::move(transfer);
    };

    while (true) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->stopping) break;
            // Swapping takes the whole queue in one short lock. The transfers start after this
            // scope, because a failing start() takes the same mutex through finished().
            fresh.swap(shared_->incoming);
        }
        for (auto& transfer : fresh) start(std::move(transfer));

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // The message is no longer valid once its handle is removed, so the handle and the
            // result are copied out first.
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            auto it = running.find(easy);
            curl_multi_remove_handle(multi, easy);
            if (it != running.end()) {
                Transfer& transfer = *it->second;
                if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                    transfer.request->fail("the answer is larger than " + std::to_string(options_.maxBody) +
                                           " bytes");
                } else if (code != CURLE_OK) {
                    transfer.request->fail(curl_easy_strerror(code));
                } else {
                    long status = 0;
                    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                    transfer.request->answer(int(status), std::move(transfer.body));
                }
                finished(transfer);
                running.erase(it);
            }
            curl_easy_cleanup(easy);
        }
        // Sleeps until a socket has work, a wake-up comes or a second has passed. A wake-up sent
        // before the poll begins ends it at once, so a request queued just after the swap is not
        // delayed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Handles are detached before their Transfer is destroyed, since libcurl holds a plain pointer
    // to it for collect().
    for (auto& [easy, transfer] : running) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        transfer->request->fail("the HTTP client was shut down");
        finished(*transfer);
    }
}

}  // namespace vostrel
