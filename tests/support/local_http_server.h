#pragma once
// A real HTTP server on 127.0.0.1 for the HTTP client's tests, on a port of
// its own. Routes:
//   /shares/ID.json   the body (and status) set for ID with answer() (404 when none)
//   /status/CODE      an empty answer with that status
//   /big/BYTES        a body of that many bytes
//   /silent           answers nothing until the server is stopped
// Every path asked for is kept, in order.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vostrel {

class LocalHttpServer {
public:
    LocalHttpServer() {
        // One request per connection: a connection kept open would hold one
        // of the server's few threads for seconds.
        server_.set_keep_alive_max_count(1);
        server_.Get(R"(/shares/([A-Za-z0-9]+)\.json)", [this](const httplib::Request& req, httplib::Response& res) {
            note(req.path);
            std::lock_guard lock(mutex_);
            auto it = answers_.find(req.matches[1]);
            if (it == answers_.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.first;
            res.set_content(it->second.second, "application/json");
        });
        server_.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            note(req.path);
            res.status = std::stoi(req.matches[1]);
            res.set_content("{\"error\":true}", "application/json");
        });
        server_.Get(R"(/big/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            note(req.path);
            res.set_content(std::string(std::stoul(req.matches[1]), '7'), "application/json");
        });
        server_.Get("/silent", [this](const httplib::Request& req, httplib::Response& res) {
            note(req.path);
            std::unique_lock lock(mutex_);
            release_.wait(lock, [this] { return stopping_; });
            res.status = 503;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        release_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(const std::string& id, const std::string& body, int status = 200) {
        std::lock_guard lock(mutex_);
        answers_[id] = {status, body};
    }
    std::vector<std::string> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    void note(const std::string& path) {
        std::lock_guard lock(mutex_);
        asked_.push_back(path);
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable release_;
    bool stopping_ = false;
    std::map<std::string, std::pair<int, std::string>> answers_;
    std::vector<std::string> asked_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then let go).
inline int closedLocalPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace vostrel
