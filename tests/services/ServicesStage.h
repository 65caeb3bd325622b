/*
 * Supplies the setup that the promotion tests build on. The address helpers and the response
 * makers combine to prepare answers in the recorder or to state the expected calls, while
 * promotionScene gives the JSON that a test dumps into its world. The ServicesTest fixture holds
 * the recorder and the world, and its member order matters: the services are installed before the
 * world is launched.
 */
#pragma once
// A fresh launch with the recording services installed, and the scene pieces the services' tests
// share: the promotion popup under its canvas, with its fetcher.

#include "TestWorld.h"

#include "platform/content/Json.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace services_stage {

using namespace testing_support;

// A PNG picture of 3 x 2 pixels.
inline const std::string
    smallPng("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00"
             "\x02\x08\x06\x00"
             "\x00\x00\x9d\x74\x66\x1a\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\x38\x61\xa3\xf1\x1f\x86"
             "\x19\x90\x39\x00"
             "\xa7\x81\x0d\x03\xc1\x2b\x21\x1e\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
             74);

// The address used while settings.promoUrl is untouched. The helpers below do not follow that
// setting, so a test that changes it must spell out its addresses.
inline const std::string promoBase = "http://127.0.0.1:8642/kesto-ads/api/";
// The default id of the three address helpers equals promotionScene's default serverId; change
// them together or prepared answers stop matching.
inline std::string statusUrl(int id = 12) {
    return promoBase + "getAdStatus?id=" + std::to_string(id);
}
inline std::string linkUrl(int id = 12) {
    return promoBase + "getAdPs?id=" + std::to_string(id);
}
inline std::string imageUrl(int id = 12) {
    return promoBase + "getAdImg?id=" + std::to_string(id);
}

inline platform::HttpResponse ok(std::string body) {
    return {platform::HttpResult::Success, 200, std::move(body), ""};
}
inline platform::HttpResponse serverError() {
    return {platform::HttpResult::ProtocolError, 500, "oops", "HTTP/1.1 500 Internal Server Error"};
}
// The status is 0 because no HTTP answer came at all, unlike serverError, which has a status and a
// body.
inline platform::HttpResponse unreachable() {
    return {platform::HttpResult::ConnectionError, 0, "", "Couldn't connect to server"};
}

// Where the popup waits, off the left of the screen.
constexpr float awayX = -11112.95f;
constexpr float awayY = -1.66f;

// The popup under a canvas, its backdrop, and the promotion object with ShowImage and, when
// asked, a LoadImage of this server id.
inline platform::Json promotionScene(bool withFetcher = true, int serverId = 12) {
    using platform::Json;
    // "#popup" refers to an object by its id, and "#backdrop:UiImage" to one component on that
    // object.
    Json promotion = {
        {"type", "ShowImage"}, {"imageToDisplay", "#popup"}, {"blackTexture", "#backdrop:UiImage"}};
    Json components = Json::array({promotion});
    if (withFetcher)
        components.push_back({{"type", "LoadImage"}, {"serverId", serverId}});
    // Id and name are the same text, so a button is found by path as Canvas/Popup/cross. A click
    // calls the given method on the ShowImage of the promo object.
    auto button = [](const char* id, const char* method, Json position) {
        return Json{{"id", id},
                    {"name", id},
                    {"components",
                     {{{"type", "UiRect"}, {"position", position}, {"size", {120, 120}}},
                      {{"type", "UiImage"}},
                      {{"type", "UiButton"},
                       {"onClickCalls", {{{"target", "#promo:ShowImage"}, {"method", method}}}}}}}};
    };
    // The "#" references use ids, but the tests' paths use names: the object with id "promo" is
    // Canvas/Promotion.
    return {
        {"objects",
         {{{"name", "Canvas"},
           {"components", {{{"type", "Canvas"}}}},
           {"children",
            {{{"id", "backdrop"},
              {"name", "Backdrop"},
              {"components",
               {{{"type", "UiRect"}, {"size", {4000, 1080}}},
                {{"type", "UiImage"}, {"color", {0, 0, 0, 0}}, {"raycastTarget", false}}}}},
             {{"id", "popup"},
              {"name", "Popup"},
              {"components",
               {{{"type", "UiRect"}, {"position", {awayX, awayY}}, {"size", {1000, 600}}},
                {{"type", "UiImage"}}}},
              {"children",
               {button("cross", "crossbutton", {440, 240}), button("install", "adLinkbutton", {0, -240})}}},
             {{"id", "promo"}, {"name", "Promotion"}, {"components", components}}}}}}}};
}

class ServicesTest : public ::testing::Test {
protected:
    platform::RecordingServices& recorder = platform::useRecordingServices();
    // Must stay below recorder: members are built in order of declaration, and the world has to
    // start with the recording services already installed.
    TestWorld world;
};

} // namespace services_stage
