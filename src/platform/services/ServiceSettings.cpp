/*
 * Reads the service settings from a JSON object and lets environment variables override some of
 * them. readServiceSettings() starts from the defaults of ServiceSettings and replaces only the
 * keys it finds; applyServiceEnvironment() then changes a settings object in place. Addresses from
 * either source go through baseAddress(), and a bad value throws a ContentError that names its key
 * or variable.
 */
#include "platform/services/ServiceSettings.h"

#include "platform/content/ContentError.h"
#include "platform/content/Json.h"

#include <algorithm>
#include <set>

namespace platform {

namespace {
// A base address to append paths to: http or https, a host, no blanks or control characters; a
// trailing "/" is dropped so that "/store/..." does not double it.
std::string baseAddress(std::string text, const std::string& name) {
    const bool web = text.starts_with("http://") || text.starts_with("https://");
    const std::size_t host = text.find("://") + 3;
    // Being unsigned, bytes from 0x80 up pass this test; as negative chars they would count as
    // below a blank.
    const bool clean =
        std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    // The order matters: host means something only once "://" is known to be there, and text[host]
    // may be read only after the size test.
    if (!web || !clean || host >= text.size() || text[host] == '/')
        throw ContentError(name + ": expected an http:// or https:// address with a host, found \"" + text +
                           "\"");
    // Stripping stops while one character of the host is left, so the slashes of "://" are never
    // reached.
    while (text.size() > host + 1 && text.back() == '/')
        text.pop_back();
    return text;
}
} // namespace

ServiceSettings readServiceSettings(const Json& services, const std::string& label) {
    auto fail = [&](const std::string& key, const std::string& problem) {
        throw ContentError(label + ": \"services." + key + "\": " + problem);
    };
    if (!services.is_object())
        throw ContentError(label + ": \"services\": expected an object, found " + describeJsonType(services));
    // A key outside this set is an error, so a misspelt setting is reported and not silently left
    // at its default. A new setting has to be added here as well as read below.
    static const std::set<std::string> known = {"storeUrl", "promoUrl", "parentalGate", "offline"};
    for (const auto& [key, value] : services.items())
        if (!known.contains(key))
            fail(key, "unknown setting");

    ServiceSettings settings;
    auto address = [&](const char* key, std::string& into) {
        auto found = services.find(key);
        if (found == services.end())
            return;
        if (!found->is_string())
            fail(key, "expected a string, found " + describeJsonType(*found));
        into = baseAddress(found->get<std::string>(), label + ": \"services." + key + "\"");
    };
    auto flag = [&](const char* key, bool& into) {
        auto found = services.find(key);
        if (found == services.end())
            return;
        if (!found->is_boolean())
            fail(key, "expected true or false, found " + describeJsonType(*found));
        into = found->get<bool>();
    };
    address("storeUrl", settings.storeUrl);
    address("promoUrl", settings.promoUrl);
    flag("parentalGate", settings.parentalGate);
    flag("offline", settings.offline);
    return settings;
}

// A variable that is unset or empty leaves the setting as it was. The variables are applied one
// after another, so when a later one throws, the earlier ones have already changed settings.
void applyServiceEnvironment(ServiceSettings& settings, const EnvironmentLookup& lookup) {
    if (const char* store = lookup("FARMPLAY_STORE_URL"); store && *store)
        settings.storeUrl = baseAddress(store, "FARMPLAY_STORE_URL");
    if (const char* promo = lookup("FARMPLAY_PROMO_URL"); promo && *promo)
        settings.promoUrl = baseAddress(promo, "FARMPLAY_PROMO_URL");
    if (const char* offline = lookup("FARMPLAY_OFFLINE"); offline && *offline) {
        const std::string value = offline;
        if (value != "0" && value != "1")
            throw ContentError("FARMPLAY_OFFLINE: expected 1 (offline) or 0, found \"" + value + "\"");
        settings.offline = value == "1";
    }
}

} // namespace platform
