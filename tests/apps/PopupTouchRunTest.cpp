// Touches behind the game's popups, headless, end to end: while a popup is up only the popup
// takes touches, and a finger that was carrying an item when it came puts the item down.

#include "FarmplayRun.h"
#include "LocalHttpServer.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

// A tap at (x, y) starting at t: down, and up a tenth of a second later.
std::string popupTap(double t, int x, int y) {
    // The result is two bare JSON objects joined by a comma, with no brackets, so callers join
    // several with ", " and put "[" and "]" around the whole. std::to_string writes six decimals:
    // popupTap(5.8, 73, 1007) goes down at 5.800000 and up at 5.900000, both at the same point.
    return R"({"t": )" + std::to_string(t) + R"(, "type": "down", "x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + R"(}, {"t": )" + std::to_string(t + 0.1) + R"(, "type": "up", "x": )" +
           std::to_string(x) + R"(, "y": )" + std::to_string(y) + "}";
}

// The numbers come back as parsed, without a tolerance. Comparing them with == suits two dumps of
// one run in which the object has not moved at all.
std::vector<double> worldPositionOf(const Json& dump, const std::string& path) {
    return objectAt(dump, path)["position"].get<std::vector<double>>();
}

// One run tells the whole story: its dumps at 3.9, 5.5, 6.5 and 7.5 s fall between the groups of
// events in the script, and the dump at the end shows the last drag. Each group of checks below
// belongs to one of those moments, so moving an event means checking the dump times too.
TEST(PopupTouchRunTest, BehindThePromotionNothingIsTouchedAndTheItemCarriedWhenItCameIsPutDown) {
    // The server has to outlive the run, which gets its address through FARMPLAY_PROMO_URL further
    // down.
    LocalHttpServer server;
    server.route("/kesto-ads/api/getAdStatus", LocalHttpServer::Reply::text("true"));
    server.route(
        "/kesto-ads/api/getAdPs",
        LocalHttpServer::Reply::text("https://play.google.com/store/apps/details?id=com.example.other"));
    // The picture is a real PNG from scripts/promo-answers, which lies beside the content folder
    // and not in the test's temporary folder.
    server.route("/kesto-ads/api/getAdImg",
                 LocalHttpServer::Reply::text(contentsOf(contentFolder().parent_path() / "scripts" /
                                                         "promo-answers" / "12" / "picture.png")));

    TemporaryFolder folder;
    // The popup is called at 4 s, slides in by 4.9 s and pauses the game until its close button.
    const std::string script =
        "[" + std::string(R"({"t": 3.5, "type": "down", "x": 158, "y": 732, "comment": "the cabbage seed"},
        {"t": 3.7, "type": "move", "x": 409, "y": 567},
        {"t": 4.5, "type": "move", "x": 500, "y": 567, "comment": "still held as the popup comes"},
        {"t": 5.0, "type": "up", "x": 500, "y": 567},
        {"t": 5.5, "type": "down", "x": 362, "y": 732, "comment": "the carrot seed, behind the popup"},
        {"t": 5.6, "type": "move", "x": 600, "y": 500},
        {"t": 5.7, "type": "up", "x": 600, "y": 500}, )") +
        popupTap(5.8, 73, 1007) + ", " +  // the home button
        popupTap(6.0, 140, 105) + ", " +  // the character bar's button
        popupTap(7.0, 1450, 830) + ", " + // the popup's close button
        R"({"t": 8.0, "type": "down", "x": 362, "y": 732, "comment": "the carrot seed again"},
        {"t": 8.2, "type": "move", "x": 600, "y": 500}])";
    const auto input = folder.write("input.json", script);
    const auto dump = folder.path() / "dump.json";
    // --call-at takes two values, a time and an "Object:Component.method" name. The dump at 3.9
    // comes while the seed is held, just before the call at 4; 5.5 comes after the finger went up
    // at 5.0; 6.5 after the last tap behind the popup ended at 6.1; 7.5 after the close button was
    // tapped at 7.0 and before the new drag at 8.0.
    const RunResult run = runFarmplay(folder,
                                      {"--headless",
                                       "--scene",
                                       "3.CropFieldScene",
                                       "--seconds",
                                       "8.5",
                                       "--data-dir",
                                       (folder.path() / "data").string(),
                                       "--input",
                                       input.string(),
                                       "--dump",
                                       dump.string(),
                                       "--call-at",
                                       "4",
                                       "Promotion:ShowImage.showimage",
                                       "--dump-at",
                                       "3.9",
                                       "--dump-at",
                                       "5.5",
                                       "--dump-at",
                                       "6.5",
                                       "--dump-at",
                                       "7.5"},
                                      {{"FARMPLAY_PROMO_URL", server.url("")}});
    // Without a normal end there may be no dump to parse, so the test stops here and shows what
    // the run wrote to standard error.
    ASSERT_EQ(run.status, 0) << run.err;
    const Json end = Json::parse(contentsOf(dump));
    const Json &before = dumpAt(end, 3.9), &paused = dumpAt(end, 5.5), &tapped = dumpAt(end, 6.5),
               &closed = dumpAt(end, 7.5);

    // This is the ground for the checks that follow: had the first touch missed the seed, an empty
    // selectedItem at 5.5 would prove nothing about the popup.
    ASSERT_EQ(before["touchCore"]["selectedItem"], "CabbageSeed");
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_EQ(paused["touchCore"]["selectedItem"], nullptr) << "the carried seed is not left in the air";
    EXPECT_EQ(paused["touchCore"]["cameraStop"], false);
    // The path holds the parents' names, so finding the seed under "Seed Shelf/Point 0" shows it
    // is a child of its shelf point again, not merely released somewhere in the scene.
    EXPECT_NE(findObject(paused, "Seed Shelf/Point 0/CabbageSeed"), nullptr) << "put down where it belongs";

    EXPECT_EQ(tapped["timeScale"], 0.0);
    EXPECT_EQ(tapped["touchCore"]["selectedItem"], nullptr);
    // The drag from 5.5 to 5.7 s went from the carrot seed to (600, 500) and is over by this dump.
    // Had the seed taken the touch, its position or its parent could have changed by now.
    EXPECT_EQ(worldPositionOf(tapped, "Seed Shelf/Point 1/CarrotSeed"),
              worldPositionOf(paused, "Seed Shelf/Point 1/CarrotSeed"));
    EXPECT_EQ(tapped["activeScene"], "3.CropFieldScene") << "the home button behind the popup";
    // The whole object lists can be compared because the game is paused in both dumps: with a time
    // scale of 0 nothing is expected to move by itself between 5.5 and 6.5 s. This also covers the
    // character bar's button, which has no check of its own.
    EXPECT_EQ(tapped["objects"], paused["objects"]) << "nothing behind the popup moved or changed";

    EXPECT_EQ(closed["timeScale"], 1.0) << "the popup's own close button";
    // The script ends with this finger still down, so the seed is still selected when the run
    // stops at 8.5 s. The drag starts at the same point, (362, 732), as the one that was ignored,
    // which shows that the earlier touch did aim at the seed.
    EXPECT_EQ(end["touchCore"]["selectedItem"], "CarrotSeed") << "once it has gone, touches reach the scene";
}

// The selection scene's popups, each opened as a player would, then tapped beside it: on every
// location card and on the part of the video card the video question leaves uncovered.
TEST(PopupTouchRunTest, BehindTheSelectionScenesPopupsNothingIsTouched) {
    // Each case has a run of its own. The popup is opened at 1.5 s, the dump at 2.4 s records it
    // open, and the first tap beside it comes at 2.5 s, so the order of these three times must be
    // kept.
    const struct {
        // The path of the popup's object as the dump writes it, also used to name the case in a
        // failure.
        const char* popup;
        std::string open;
    } cases[] = {
        {"Canvas/Exit Popup", R"({"t": 1.5, "type": "key", "key": "back"})"},
        {"Canvas/Privacy Page", popupTap(1.5, 40, 1040)},
        {"Canvas/Video Popup", popupTap(1.5, 650, 335)},
    };
    // Two of these six points, (650, 335) and (40, 1040), are the ones that open the video popup
    // and the privacy page in the cases above. With no popup in the way they do something, so
    // silence there means the touch was held back.
    const std::string behind = popupTap(2.5, 650, 755) + ", " + popupTap(2.7, 1270, 755) + ", " +
                               popupTap(2.9, 650, 335) + ", " + popupTap(3.1, 1270, 335) + ", " +
                               popupTap(3.3, 470, 200) + ", " + popupTap(3.5, 40, 1040);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup);
        // A new folder for each case keeps data saved by one run from reaching the next.
        TemporaryFolder folder;
        const auto input = folder.write("input.json", "[" + c.open + ", " + behind + "]");
        const auto dump = folder.path() / "dump.json";
        const RunResult run = runFarmplay(folder,
                                          {"--headless", "--scene", "2.SelectionScene", "--seconds", "6",
                                           "--data-dir", (folder.path() / "data").string(), "--input",
                                           input.string(), "--dump", dump.string(), "--dump-at", "2.4"},
                                          {{"FARMPLAY_OFFLINE", "1"}});
        ASSERT_EQ(run.status, 0) << run.err;
        const Json end = Json::parse(contentsOf(dump));
        const Json& opened = dumpAt(end, 2.4);
        // If the popup had not opened, the comparisons below would be about a different situation,
        // so the case ends here.
        ASSERT_EQ(objectAt(opened, c.popup)["active"], true);
        EXPECT_EQ(end["activeScene"], "2.SelectionScene");
        // The last tap ends at 3.6 s and the run at 6 s, which leaves more than two seconds for a
        // late effect of a tap, such as a change of scene, to show in the final dump.
        EXPECT_EQ(end["objects"], opened["objects"]) << "the taps beside the popup changed something";
        // A tap may leave the objects alone and still be answered with a log line. Equal sizes
        // show that nothing was logged after 2.4 s, and a failure prints the last line.
        EXPECT_EQ(end["log"].size(), opened["log"].size()) << end["log"].back().dump();
    }
}

} // namespace
