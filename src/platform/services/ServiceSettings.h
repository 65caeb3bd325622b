#pragma once
// The services' settings: the "services" object of content/project.json, then the environment
// (FARMPLAY_STORE_URL, FARMPLAY_PROMO_URL, FARMPLAY_OFFLINE) over it.

#include "platform/content/JsonFwd.h"

#include <functional>
#include <string>

namespace platform {

struct ServiceSettings {
    // The store's web site: a "market://details?id=X" link opens its page for X on the desktop.
    std::string storeUrl = "https://play.google.com";
    // The promotion service's base address: scheme, host and port.
    std::string promoUrl = "http://127.0.0.1:8642";
    // Links ask a grown-up first: on unless the project turns it off, as a toddler's tap must
    // never reach a store by itself.
    bool parentalGate = true;
    // No reachability, whatever the device says.
    bool offline = false;
};

// Absent keys keep their defaults. Throws ContentError naming the setting ("services.storeUrl").
ServiceSettings readServiceSettings(const Json& services, const std::string& label);

using EnvironmentLookup = std::function<const char*(const char* name)>;

// Throws ContentError naming the variable when its value is not one the setting takes.
void applyServiceEnvironment(ServiceSettings& settings, const EnvironmentLookup& lookup);

} // namespace platform
