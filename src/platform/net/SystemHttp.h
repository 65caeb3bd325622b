#pragma once
// The real backends of the network: HTTP GET on libcurl and the device's network status.

#include "platform/net/Http.h"
#include "platform/net/Reachability.h"

#include <memory>

namespace platform {

// One worker thread carries out every request and runs their reply steps; destroying the client
// ends the requests still running (as failures) and joins the thread.
std::unique_ptr<HttpClient> makeSystemHttp(HttpLimits limits = {});

// Reachable while a network interface other than loopback is up.
std::unique_ptr<Reachability> makeSystemReachability();

} // namespace platform
