#pragma once
// HTTP GET for the game: a request is started on the main thread, carried out in the background
// and read on the main thread once it is done. Routines wait for it with
//     const HttpResponse& reply = co_await completion(services().http->get(url));
// A request outlives whoever dropped it; its answer is then thrown away.

#include "platform/scene/Routine.h"

#include <any>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError };

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long status = 0;   // the reply's HTTP status; 0 when no reply came
    std::string body;  // the bytes as received, also with an error status
    std::string error; // empty on success, else an engine's text: "HTTP/1.1 500 Internal Server Error"

    bool succeeded() const { return result == HttpResult::Success; }
};

// Bounds on one request, so a slow or hostile server cannot hold the game.
struct HttpLimits {
    double connectTimeoutSeconds = 5.0;
    double totalTimeoutSeconds = 15.0;
    std::size_t maxBodyBytes = 8u << 20;
    int maxRedirects = 5;
};

// Work on a reply where the request is completed, before done() says so: on the real client's
// fetch thread, so that heavy work such as decoding a picture costs no frame. It sees only the
// reply (which it may trim) and what it captured, never the game's state; what it returns is the
// request's product.
using HttpReplyStep = std::function<std::any(HttpResponse&)>;

class HttpRequest {
public:
    explicit HttpRequest(std::string url, HttpReplyStep step = {})
        : url_(std::move(url)), step_(std::move(step)) {}

    const std::string& url() const { return url_; }
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Only once done().
    const HttpResponse& response() const { return response_; }
    // Only once done(): what the reply step made of the reply (a decoded picture); empty without one.
    const std::any& product() const { return product_; }

    // Backends, from any thread, once; the reply step runs here.
    void complete(HttpResponse response) {
        response_ = std::move(response);
        if (step_) {
            product_ = step_(response_);
            step_ = nullptr;
        }
        done_.store(true, std::memory_order_release);
    }

private:
    std::string url_;
    HttpReplyStep step_;
    HttpResponse response_;
    std::any product_;
    std::atomic<bool> done_{false};
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // `step`, when given, runs on the reply where the request is completed (see HttpReplyStep).
    virtual std::shared_ptr<HttpRequest> get(const std::string& url, HttpReplyStep step) = 0;
    std::shared_ptr<HttpRequest> get(const std::string& url) { return get(url, {}); }
};

struct HttpAwaiter {
    std::shared_ptr<HttpRequest> request;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) {
        auto waited = request;
        handle.promise().wait = {RoutineWait::Kind::Condition, 0.0, [waited] { return waited->done(); }};
    }
    // A copy: the request may go with the awaiter at the end of the co_await's statement.
    HttpResponse await_resume() const { return request->response(); }
};

// Resumes the routine in the first frame that finds the request done.
inline HttpAwaiter completion(std::shared_ptr<HttpRequest> request) { return {std::move(request)}; }

} // namespace platform
