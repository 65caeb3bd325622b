/*
 * Checks how the service settings are put together: defaults first, then the project's "services"
 * object, then environment variables on top. Each stage either yields usable values or throws a
 * ContentError that names the bad setting. The project is built as JSON in memory and the
 * environment is a map, so the tests depend on neither files nor the variables of the machine.
 */
#include "platform/services/ServiceSettings.h"
#include "platform/content/ContentError.h"
#include "platform/content/ProjectSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace platform;

// The other keys form a project that is accepted, so an error in these tests can only come from
// the services. A null argument leaves the key out altogether instead of writing a null.
Json project(const Json& services) {
    Json settings = {{"appId", "a.b"},
                     {"sortingLayers", {"Default"}},
                     {"physicsLayers", {{"Default", 0}}},
                     {"tags", {"Untagged"}},
                     {"scenes", {{{"name", "S"}, {"file", "s.json"}}}},
                     {"firstScene", "S"}};
    if (!services.is_null())
        settings["services"] = services;
    return settings;
}

// The services' settings as the front end reads them from the project.
ServiceSettings readFromProject(const Json& settings) {
    return readServiceSettings(ProjectSettings::fromJson(settings, "project.json").serviceSettings(),
                               "project.json");
}

TEST(ServiceSettingsTest, TheProjectsServicesObjectIsReadWithDefaultsForWhatItLeavesOut) {
    const ServiceSettings defaults = readFromProject(project(nullptr));
    EXPECT_EQ(defaults.storeUrl, "https://play.google.com");
    EXPECT_EQ(defaults.promoUrl, "http://127.0.0.1:8642");
    EXPECT_TRUE(defaults.parentalGate) << "a grown-up is asked unless the project says otherwise";
    EXPECT_FALSE(defaults.offline);

    // Sets two values and leaves the rest, to show that a partial object keeps the defaults for
    // what it does not mention.
    const ServiceSettings set =
        readFromProject(project({{"storeUrl", "https://store.example/"}, {"parentalGate", false}}));
    EXPECT_EQ(set.storeUrl, "https://store.example") << "without the trailing /";
    EXPECT_EQ(set.promoUrl, "http://127.0.0.1:8642");
    EXPECT_FALSE(set.parentalGate);
    EXPECT_TRUE(readFromProject(project({{"parentalGate", true}})).parentalGate);
}

TEST(ServiceSettingsTest, ABadSettingIsAnErrorNamingIt) {
    // Each message is only the beginning of the expected text. An address needs something after
    // its scheme and may hold no space. Names are case-sensitive: "storeURL" is refused as
    // unknown, not ignored or read as "storeUrl".
    const struct {
        Json services;
        std::string message;
    } cases[] = {
        {Json::array(), "project.json: \"services\": expected an object, found an array"},
        {{{"storeUrl", 3}}, "project.json: \"services.storeUrl\": expected a string, found a number"},
        {{{"promoUrl", "ftp://x"}},
         "project.json: \"services.promoUrl\": expected an http:// or https:// address"},
        {{{"promoUrl", "http://"}},
         "project.json: \"services.promoUrl\": expected an http:// or https:// address"},
        {{{"storeUrl", "https://a b"}},
         "project.json: \"services.storeUrl\": expected an http:// or https://"},
        {{{"parentalGate", "yes"}},
         "project.json: \"services.parentalGate\": expected true or false, found a string"},
        {{{"offline", 1}}, "project.json: \"services.offline\": expected true or false, found a number"},
        {{{"storeURL", "https://x"}}, "project.json: \"services.storeURL\": unknown setting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.services.dump());
        try {
            readFromProject(project(c.services));
            // Reached only if nothing was thrown. It records a failure without throwing, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& error) {
            // rfind() with position 0 can match only at the very start, so this tests for a
            // prefix.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

TEST(ServiceSettingsTest, TheEnvironmentOverridesTheProjectsSettings) {
    // The first row changes nothing. An empty variable counts as unset, so the project's address
    // stays, and "0" means online just as no variable does. In the rows with an error the other
    // expected values are never compared.
    const struct {
        std::map<std::string, std::string> environment;
        std::string storeUrl, promoUrl;
        bool offline;
        std::string error; // the start of the message, when the value is refused
    } cases[] = {
        {{}, "https://store.example", "http://127.0.0.1:8642", false, ""},
        {{{"FARMPLAY_STORE_URL", "http://127.0.0.1:9000/"}},
         "http://127.0.0.1:9000",
         "http://127.0.0.1:8642",
         false,
         ""},
        {{{"FARMPLAY_PROMO_URL", "http://127.0.0.1:7000"}, {"FARMPLAY_OFFLINE", "1"}},
         "https://store.example",
         "http://127.0.0.1:7000",
         true,
         ""},
        {{{"FARMPLAY_OFFLINE", "0"}, {"FARMPLAY_STORE_URL", ""}},
         "https://store.example",
         "http://127.0.0.1:8642",
         false,
         ""},
        {{{"FARMPLAY_OFFLINE", "yes"}}, "", "", false, "FARMPLAY_OFFLINE: expected 1 (offline) or 0"},
        {{{"FARMPLAY_PROMO_URL", "javascript:x"}}, "", "", false, "FARMPLAY_PROMO_URL: expected an http://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Json(c.environment).dump());
        ServiceSettings settings;
        // Plays the part of the project's own setting; the promotion address and the offline flag
        // start from their defaults.
        settings.storeUrl = "https://store.example";
        // Answers as getenv() does, with a null pointer for a variable that is not set. The text
        // belongs to the case's map, which outlives the call.
        auto lookup = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        try {
            applyServiceEnvironment(settings, lookup);
            // Getting here is right only for a row that expects no error; a bad value that was
            // accepted fails on this line.
            EXPECT_EQ(c.error, "");
            EXPECT_EQ(settings.storeUrl, c.storeUrl);
            EXPECT_EQ(settings.promoUrl, c.promoUrl);
            EXPECT_EQ(settings.offline, c.offline);
        } catch (const ContentError& error) {
            // Needed beside the prefix check, because an empty prefix matches any message and
            // would let an unexpected error pass.
            EXPECT_NE(c.error, "") << error.what();
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
        }
    }
}

} // namespace
