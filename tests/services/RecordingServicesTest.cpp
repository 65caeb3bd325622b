/*
 * Checks the recorder that the other services tests rely on. Calls to different services land as
 * text in one ordered list, a request with a prepared answer is done at once, and one without
 * joins the waiting list.
 */
#include "platform/services/Services.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(RecordingServicesTest, KeepsEveryCallInOrderAndAnswersAsTold) {
    RecordingServices& recorder = useRecordingServices();
    recorder.readyPlacements.insert("video");
    EXPECT_FALSE(services().placementVideo->isReady("video")); // not initialised yet
    services().placementVideo->initialize("1234", false);
    EXPECT_TRUE(services().placementVideo->isReady("video"));
    EXPECT_FALSE(services().placementVideo->isReady(""));
    services().mediation->showBanner("Murrel", BannerPosition::Top, BannerSize::Smart);
    // The key is the whole address with its query, so the request for /a/c below finds no answer
    // and stays open.
    recorder.answers["http://a/b?id=1"] = {HttpResult::Success, 200, "true", ""};
    auto answered = services().http->get("http://a/b?id=1");
    auto waiting = services().http->get("http://a/c?id=1");

    EXPECT_EQ(recorder.calls, (std::vector<std::string>{
                                  "Kesto.isReady(video)", "Kesto.initialize(1234, false)", "Kesto.isReady(video)",
                                  "Kesto.isReady()", "Mediation.showBanner(Murrel, Top, Smart)",
                                  "Http.get(http://a/b?id=1)", "Http.get(http://a/c?id=1)"}));
    EXPECT_TRUE(answered->done());
    EXPECT_EQ(answered->response().body, "true");
    EXPECT_FALSE(waiting->done());
    ASSERT_EQ(recorder.waiting.size(), 1u);
    EXPECT_EQ(recorder.callsTo("Mediation"), (std::vector<std::string>{"Mediation.showBanner(Murrel, Top, Smart)"}));

    // Looks through the reference taken at the start: installing again empties the same recorder,
    // which is how each ServicesTest begins without earlier calls.
    useRecordingServices();
    EXPECT_TRUE(recorder.calls.empty());
}

} // namespace
