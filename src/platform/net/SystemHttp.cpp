#include "platform/net/SystemHttp.h"

// Placeholder until the libcurl backend lands: every request fails at once.
namespace platform {

namespace {
class NoHttp final : public HttpClient {
public:
    std::shared_ptr<HttpRequest> get(const std::string& url) override {
        auto request = std::make_shared<HttpRequest>(url);
        request->complete({HttpResult::ConnectionError, 0, "", "Cannot connect to destination host"});
        return request;
    }
};
} // namespace

std::unique_ptr<HttpClient> makeSystemHttp(HttpLimits) { return std::make_unique<NoHttp>(); }
std::unique_ptr<Reachability> makeSystemReachability() { return std::make_unique<FixedReachability>(true); }

} // namespace platform
