/*
 * Carries out HTTP GETs with libcurl on one background thread. The first get() loads the library
 * and starts the worker; each get() then queues its request under a mutex and wakes the worker,
 * which turns it into a Transfer, drives the transfers together through one multi handle and
 * completes each request with a response. Apart from curl_multi_wakeup, the handles are used by
 * the worker alone while it runs. The destructor stops and joins the worker before it frees the
 * multi handle.
 */
#include "platform/net/SystemHttp.h"

#include "platform/net/HttpStatus.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// libcurl, with the dozens of libraries it brings (TLS, Kerberos, LDAP...), is loaded on a client's
// first request rather than at every launch, most of which ask for nothing.
struct Curl {
    // These types must agree with curl's own declarations: the functions are looked up by name and
    // cast, so the compiler cannot notice a difference.
    CURLM* (*multiInit)();
    CURLMcode (*multiCleanup)(CURLM*);
    CURLMcode (*multiWakeup)(CURLM*);
    CURLMcode (*multiPerform)(CURLM*, int*);
    CURLMsg* (*multiInfoRead)(CURLM*, int*);
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMcode (*multiAddHandle)(CURLM*, CURL*);
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL*);
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    const char* (*easyStrerror)(CURLcode);
};

// Loaded once for the process; null, with dlopen's reason in `problem`, when it does not load.
const Curl* loadedCurl(std::string& problem) {
    // Declared before `loaded`, whose initializer writes to it. Later callers get the same text,
    // since a failed load is not tried again.
    static std::string failure;
    static const Curl* const loaded = []() -> const Curl* {
        // RTLD_NOW resolves the library's functions here, so a broken installation shows as a
        // failed load and not in the middle of a request. The library is never closed, as the
        // pointers stay in use until the process ends.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            failure = dlerror();
            return nullptr;
        }
        static Curl curl;
        bool found = true;
        const auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            // One missing function makes `found` false for good, so a partly filled table is never
            // handed out.
            found = found && function != nullptr;
        };
        bind(curl.multiInit, "curl_multi_init");
        bind(curl.multiCleanup, "curl_multi_cleanup");
        bind(curl.multiWakeup, "curl_multi_wakeup");
        bind(curl.multiPerform, "curl_multi_perform");
        bind(curl.multiInfoRead, "curl_multi_info_read");
        bind(curl.multiPoll, "curl_multi_poll");
        bind(curl.multiAddHandle, "curl_multi_add_handle");
        bind(curl.multiRemoveHandle, "curl_multi_remove_handle");
        bind(curl.easyInit, "curl_easy_init");
        bind(curl.easyCleanup, "curl_easy_cleanup");
        bind(curl.easySetopt, "curl_easy_setopt");
        bind(curl.easyGetinfo, "curl_easy_getinfo");
        bind(curl.easyStrerror, "curl_easy_strerror");
        // Needed only here, so it is no member of Curl. It has to run before the other curl
        // functions, and the static initializer around it makes that happen once, however many
        // clients there are.
        CURLcode (*globalInit)(long) = nullptr;
        bind(globalInit, "curl_global_init");
        if (!found) {
            failure = "it lacks functions this client uses";
            return nullptr;
        }
        globalInit(CURL_GLOBAL_DEFAULT);
        return &curl;
    }();
    if (!loaded)
        problem = failure;
    return loaded;
}

// One transfer on the worker: the easy handle, what has come in so far and why it may have stopped.
struct Transfer {
    // Shared with the caller, who may drop the request while the transfer still runs.
    std::shared_ptr<HttpRequest> request;
    // The same handle that is this transfer's key in the worker's map.
    CURL* easy = nullptr;
    std::size_t maxBodyBytes = 0;
    std::string body;
    std::string statusLine; // of the last reply, as redirects bring several
    bool tooLarge = false;
};

// Called by curl from within multiPerform, possibly many times for one body, with `user` being the
// Transfer set in start().
std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // The subtraction cannot wrap, since the body grows only after passing this test. With a bound
    // of 8388608 bytes and 8380000 received, 8608 are left, so a block of 16384 is refused.
    if (bytes > transfer.maxBodyBytes - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0; // anything but `bytes` aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Called once for each header line. The data has no terminating zero, so its length must come from
// the arguments.
std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // A new status line replaces the one before: after a redirect's 302 and then a 404, the 404
    // line remains, matching the status that finish() reads.
    if (line.starts_with("HTTP/"))
        transfer.statusLine = line;
    // Returning any other number would make curl abort the transfer.
    return size * count;
}

std::string failureText(const Curl& curl, CURLcode code, const Transfer& transfer) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "Cannot resolve destination host";
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Cannot resolve proxy";
    case CURLE_COULDNT_CONNECT:
        return "Cannot connect to destination host";
    case CURLE_OPERATION_TIMEDOUT:
        return "Request timeout";
    case CURLE_TOO_MANY_REDIRECTS:
        return "Redirect limit exceeded";
    case CURLE_URL_MALFORMAT:
        return "Malformed URL";
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "Unsupported Protocol";
    // Curl itself stopped because of CURLOPT_MAXFILESIZE_LARGE; the case below is the same bound
    // met in receiveBody.
    case CURLE_FILESIZE_EXCEEDED:
        return "Response body is larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    // Curl reports this code whenever the write callback takes fewer bytes than offered, so
    // `tooLarge` tells the size bound from other causes.
    case CURLE_WRITE_ERROR:
        if (transfer.tooLarge)
            return "Response body is larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
        return "Failed writing received data to disk/application";
    case CURLE_GOT_NOTHING:
        return "Received no data in response";
    case CURLE_SEND_ERROR:
        return "Failed to transmit data";
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return "Failed to receive data";
    case CURLE_SSL_CONNECT_ERROR:
        return "Unable to complete SSL connection";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return "SSL CA certificate error";
    case CURLE_OUT_OF_MEMORY:
        return "Out of memory";
    default:
        return curl.easyStrerror(code);
    }
}

class CurlHttp final : public HttpClient {
public:
    explicit CurlHttp(HttpLimits limits) : limits_(limits) {}

    // Without a worker there is nothing to free: either no request was made or the library did not
    // load, and then curl_ may be null.
    ~CurlHttp() override {
        if (!worker_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Ends a poll that could otherwise sleep on for up to idleWaitMilliseconds. The multi
        // handle is freed only after the join, because the worker uses it until its last line.
        curl_->multiWakeup(multi_);
        worker_.join();
        curl_->multiCleanup(multi_);
    }

    std::shared_ptr<HttpRequest> get(const std::string& url, HttpReplyStep step) override {
        auto request = std::make_shared<HttpRequest>(url, std::move(step));
        // Concurrent first calls wait here until one of them has finished the setup, so curl_ and
        // multi_ can be read below without the mutex.
        std::call_once(started_, [&] {
            curl_ = loadedCurl(loadProblem_);
            if (!curl_)
                return;
            // Must be set before the thread starts, as serve() uses it at once.
            multi_ = curl_->multiInit();
            worker_ = std::thread([this] { serve(); });
        });
        // Holds for later calls too: the setup does not run again, so each request fails with the
        // same text. It is completed on the calling thread, which therefore also runs the reply
        // step.
        if (!curl_) {
            request->complete(
                {HttpResult::ConnectionError, 0, "", "The HTTP library does not load: " + loadProblem_});
            return request;
        }
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(request);
        }
        // A wakeup sent while the worker is not polling makes its next poll return at once, so a
        // request queued just after the worker emptied the queue does not wait.
        curl_->multiWakeup(multi_);
        return request;
    }

private:
    void serve() {
        // A map, because curl keeps pointers to the Transfer values and map nodes stay in place
        // while others come and go.
        std::map<CURL*, Transfer> running;
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> started;
            bool stopping = false;
            {
                // The lock covers only the swap. Transfers and reply steps run outside it, so
                // get() does not wait for them.
                std::lock_guard lock(mutex_);
                started.swap(incoming_);
                stopping = stopping_;
            }
            if (stopping) {
                // Requests that were queued but not started must be completed as well, or routines
                // waiting for them would never resume.
                for (auto& request : started)
                    request->complete(aborted());
                break;
            }
            for (auto& request : started)
                start(running, std::move(request));

            int active = 0;
            // Does what is possible without blocking, calling receiveBody and receiveHeader along
            // the way.
            curl_->multiPerform(multi_, &active);
            int left = 0;
            while (CURLMsg* message = curl_->multiInfoRead(multi_, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                const auto found = running.find(message->easy_handle);
                // The result is passed by value because finish() removes the easy handle, after
                // which `message` is no longer valid. The map entry goes last, as finish() works
                // on it.
                finish(found->second, message->data.result);
                running.erase(found);
            }
            // Sleeps until a socket stirs, one of curl's own timers is due, or get() or the
            // destructor wakes it.
            curl_->multiPoll(multi_, nullptr, 0, idleWaitMilliseconds, nullptr);
        }
        // Reached only when stopping: what is still under way is detached from the multi handle,
        // freed and completed as a failure.
        for (auto& [easy, transfer] : running) {
            curl_->multiRemoveHandle(multi_, easy);
            curl_->easyCleanup(easy);
            transfer.request->complete(aborted());
        }
    }

    void start(std::map<CURL*, Transfer>& running, std::shared_ptr<HttpRequest> request) {
        CURL* easy = curl_->easyInit();
        if (!easy) {
            request->complete({HttpResult::ConnectionError, 0, "", "Out of memory"});
            return;
        }
        // Entered in the map first, so that the addresses given to curl below are those of the
        // final object.
        Transfer& transfer = running[easy];
        transfer.request = std::move(request);
        transfer.easy = easy;
        transfer.maxBodyBytes = limits_.maxBodyBytes;
        const auto milliseconds = [](double seconds) {
            // At least 1, because curl takes 0 as "use the default" or "no limit". 0.0002 seconds
            // would become 0 and is raised to 1; 2.5 seconds give 2500.
            return static_cast<long>(std::max(1.0, seconds * 1000.0));
        };
        // easySetopt is variadic, so numbers must be passed in the exact type curl reads, hence 1L
        // and the casts to long and curl_off_t.
        curl_->easySetopt(easy, CURLOPT_URL, transfer.request->url().c_str());
        curl_->easySetopt(easy, CURLOPT_HTTPGET, 1L);
        // Keeps curl from using signals for its timeouts, which would disturb a process with
        // several threads.
        curl_->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // A negative number is raised to 0, as curl takes -1 for unlimited redirects.
        curl_->easySetopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, limits_.maxRedirects)));
        curl_->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits_.connectTimeoutSeconds));
        curl_->easySetopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(limits_.totalTimeoutSeconds));
        // Lets curl refuse a reply by its announced length before the body arrives. receiveBody
        // counts the bytes themselves, for replies that announce none.
        curl_->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
        curl_->easySetopt(easy, CURLOPT_WRITEFUNCTION, receiveBody);
        curl_->easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_->easySetopt(easy, CURLOPT_HEADERFUNCTION, receiveHeader);
        curl_->easySetopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_->multiAddHandle(multi_, easy);
    }

    void finish(Transfer& transfer, CURLcode code) {
        long status = 0;
        // Must be read before the handle is freed. It stays 0 when no reply came.
        curl_->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        curl_->multiRemoveHandle(multi_, transfer.easy);
        curl_->easyCleanup(transfer.easy);
        HttpResponse response;
        response.status = status;
        // The transfer itself broke off, so the partial body is dropped, yet the status is kept: a
        // timeout halfway through a 200 reply gives ConnectionError with status 200.
        if (code != CURLE_OK) {
            response.result = HttpResult::ConnectionError;
            response.error = failureText(*curl_, code, transfer);
        } else if (status < 200 || status > 299) {
            // Takes in 3xx replies that curl did not follow, such as a 304.
            response.result = HttpResult::ProtocolError;
            response.error = httpStatusError(status, reasonOfStatusLine(transfer.statusLine));
            response.body = std::move(transfer.body);
        } else {
            response.result = HttpResult::Success;
            response.body = std::move(transfer.body);
        }
        // Runs the reply step on this thread, so the other transfers wait until it returns.
        transfer.request->complete(std::move(response));
    }

    static HttpResponse aborted() { return {HttpResult::ConnectionError, 0, "", "Request aborted"}; }

    // Only a fallback: every event that matters wakes the worker at once.
    static constexpr int idleWaitMilliseconds = 60'000;

    HttpLimits limits_;
    // From the first request on, which starts the worker.
    std::once_flag started_;
    const Curl* curl_ = nullptr;
    std::string loadProblem_;
    CURLM* multi_ = nullptr;
    // Guards incoming_ and stopping_, which the worker shares with the callers.
    std::mutex mutex_;
    std::vector<std::shared_ptr<HttpRequest>> incoming_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace

std::unique_ptr<HttpClient> makeSystemHttp(HttpLimits limits) {
    return std::make_unique<CurlHttp>(limits);
}

} // namespace platform
