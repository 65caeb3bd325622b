/*
 * Follows a link from the text a caller gives to the program that opens it. checkLink returns
 * either the link to open, with market links turned into store pages, or a reason for refusal.
 * SystemLinkOpener hands an accepted link to a program, LoggingLinkOpener only logs it, and
 * ParentalGate first shows a panel whose button must be held for three seconds. The tests watch
 * the arguments a small script receives, the log lines and the panel.
 */
#include "TestWorld.h"

#include "platform/services/LinkRules.h"
#include "platform/services/ParentalGate.h"
#include "platform/services/SystemLinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace testing_support;

const std::string store = "https://store.example";

TEST(LinkRulesTest, WebAndStoreLinksAreOpenedAndEverythingElseIsRefused) {
    // The id of a market link ends at the next &, and is decoded and then encoded again: "%41%2F;"
    // becomes "A/;" and then "A%2F%3B". The link with the zero character is built with its length,
    // 12, because a plain C string would end at the zero and leave a valid link. The last one is
    // ten characters longer than longestLink.
    const struct {
        std::string url;
        std::optional<std::string> opened;
    } cases[] = {
        {"https://x/?a=1;touch /tmp/p&b=$(id)", "https://x/?a=1;touch /tmp/p&b=$(id)"},
        {"http://127.0.0.1:8642/page", "http://127.0.0.1:8642/page"},
        {"HTTPS://Example.org", "HTTPS://Example.org"},
        {"market://details?id=com.farmplayset.farmplay",
         store + "/store/apps/details?id=com.farmplayset.farmplay"},
        {"market://details?id=", store + "/store/apps/details?id="},
        {"market://details?id=a b&c", store + "/store/apps/details?id=a%20b"},
        {"market://details?x=1&id=%41%2F;", store + "/store/apps/details?id=A%2F%3B"},
        {"market://search?q=farm", std::nullopt},
        {"market://details?name=x", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"www.example.org", std::nullopt},
        {"-o/tmp/x", std::nullopt},
        {"", std::nullopt},
        {"https://", std::nullopt},
        {"https:///etc", std::nullopt},
        {"https://x/\nmore", std::nullopt},
        {std::string("https://x/\0y", 12), std::nullopt},
        {"https://x/" + std::string(longestLink, 'a'), std::nullopt},
    };
    for (const auto& c : cases) {
        // Some links hold control characters, so the trace shows their printable form.
        SCOPED_TRACE(printableLink(c.url));
        const LinkCheck check = checkLink(c.url, store);
        EXPECT_EQ(check.link, c.opened);
        // Exactly one of the two is set: a link to open or a reason for refusal.
        EXPECT_EQ(check.refusal.empty(), c.opened.has_value());
    }
}

class LinkOpenerTest : public testing::Test {
protected:
    LinkOpenerTest() {
        log.addSink(lines);
        // Writes each of its arguments on a line of its own.
        script =
            folder.write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                          (folder.path() / "argv").string() + "\"\n");
        // The script must be executable, or the opener could not start it.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    // Gives an empty text if the script has not run, because the file is then missing.
    std::string argv() const {
        std::ifstream in(folder.path() / "argv");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TemporaryFolder folder;
    std::filesystem::path script;
    Log log;
    CapturingLogSink lines;
};

// A shell would split the link at the spaces and act on ; and $( ). One line in the file for each
// link shows that it arrived whole.
TEST_F(LinkOpenerTest, TheLinkReachesTheOpenerAsExactlyOneArgumentWhateverItHolds) {
    SystemLinkOpener opener(log, store, script.string());
    // One at a time, so that the two openers cannot write their lines in either order.
    opener.open("https://x/?a=1;touch /tmp/p&b=$(id)");
    // open() does not wait for the program it starts, so the file is read only after this.
    opener.waitForOpeners();
    opener.open("market://details?id=com.farmplayset.farmplay");
    opener.waitForOpeners();
    EXPECT_EQ(argv(), "https://x/?a=1;touch /tmp/p&b=$(id)\n" + store +
                          "/store/apps/details?id=com.farmplayset.farmplay\n");
}

TEST_F(LinkOpenerTest, ARefusedLinkStartsNothingAndSaysSoOnce) {
    SystemLinkOpener opener(log, store, script.string());
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "no-scheme", "https://x/\x1b[2J"})
        opener.open(url);
    // Gives a program started by mistake the time to write, so that the missing file means
    // something.
    opener.waitForOpeners();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "argv"));
    ASSERT_EQ(lines.lines.size(), 4u);
    EXPECT_EQ(lines.lines[0].text,
              "Link refused (\"javascript:\" links are not opened): javascript:alert(1)");
    EXPECT_EQ(lines.lines[3].text, "Link refused (it holds a control character): https://x/\\x1b[2J");
    for (const LogLine& line : lines.lines)
        EXPECT_EQ(line.level, LogLevel::Info);
}

TEST_F(LinkOpenerTest, AnOpenerThatDoesNotStartIsOneLineAndNoCrash) {
    SystemLinkOpener opener(log, store, (folder.path() / "no-such-program").string());
    opener.open("https://example.org");
    // No wait comes before this: the failed start is logged by the time open() returns.
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_NE(lines.lines[0].text.find("does not start"), std::string::npos) << lines.lines[0].text;
}

TEST_F(LinkOpenerTest, TheLoggingOpenerWritesWhatItWouldOpenWithTheSameChecks) {
    LoggingLinkOpener opener(log, store);
    opener.open("market://details?id=a.b");
    opener.open("javascript:alert(1)");
    EXPECT_EQ(lines.texts(), (std::vector<std::string>{
                                 "Link to open: " + store + "/store/apps/details?id=a.b",
                                 "Link refused (\"javascript:\" links are not opened): javascript:alert(1)",
                             }));
}

// The members are public because the cases below reach them through a ParentalGateTest&, and C++
// lets a derived test use protected members only through its own type.
class ParentalGateTest : public testing::Test {
public:
    ParentalGateTest() {
        log.addSink(lines);
        // Gives the overlay its screen size before the first press, without moving time.
        overlay.advance(0.0, width, height);
    }

    void advance(double seconds) {
        for (int frames = int(seconds * 60.0 + 0.5); frames > 0; --frames)
            overlay.advance(1.0 / 60.0, width, height);
    }
    Vec2 middleOf(ScreenRect box) const { return 0.5f * (box.min + box.max); }
    Vec2 hold() const { return middleOf(ServiceOverlay::layout(width, height, BannerPosition::Top).hold); }
    Vec2 cancel() const {
        return middleOf(ServiceOverlay::layout(width, height, BannerPosition::Top).cancel);
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> found;
        // The prefix is 14 characters long, the number that substr skips.
        for (const std::string& text : lines.texts())
            if (text.starts_with("Link to open: "))
                found.push_back(text.substr(14));
        return found;
    }

    static constexpr int width = 800, height = 600;
    Log log;
    CapturingLogSink lines;
    ServiceOverlay overlay;
    LoggingLinkOpener opener{log, store};
    // Built from opener, overlay and log, so it is declared after them.
    ParentalGate gate{opener, overlay, log, store};
};

TEST_F(ParentalGateTest, HoldingTheButtonThreeSecondsOpensTheLink) {
    gate.open("https://example.org/game");
    ASSERT_TRUE(overlay.panelShown());
    EXPECT_TRUE(opened().empty());
    overlay.pointerDown(0, hold());
    // 174 frames, a tenth of a second short. The next 6 make 180, the full three seconds, and the
    // link opens with the button still held.
    advance(2.9);
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(overlay.panelShown());
    advance(0.1);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/game"});
    EXPECT_FALSE(overlay.panelShown());
    overlay.pointerUp(0, hold(), false);
    advance(0.1);
    EXPECT_EQ(opened().size(), 1u) << "the lift after it opens nothing more";
}

TEST_F(ParentalGateTest, LettingGoEarlyCancellingOrPressingBesideDropsTheLink) {
    const struct {
        const char* name;
        std::function<void(ParentalGateTest&)> answer;
    } cases[] = {
        {"let go after two seconds",
         [](ParentalGateTest& t) {
             t.overlay.pointerDown(0, t.hold());
             t.advance(2.0);
             t.overlay.pointerUp(0, t.hold(), false);
         }},
        {"finger cancelled while holding",
         [](ParentalGateTest& t) {
             t.overlay.pointerDown(3, t.hold());
             t.advance(1.0);
             t.overlay.pointerUp(3, {}, true);
         }},
        {"cancel tapped",
         [](ParentalGateTest& t) {
             t.overlay.pointerDown(PointerCapture::mouse, t.cancel());
             t.overlay.pointerUp(PointerCapture::mouse, t.cancel(), false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that each case is judged by its own log lines.
        lines.lines.clear();
        gate.open("https://example.org/game");
        ASSERT_TRUE(overlay.panelShown());
        c.answer(*this);
        // Longer than the three seconds, so a hold that went on counting would open the link.
        advance(4.0);
        EXPECT_FALSE(overlay.panelShown());
        EXPECT_TRUE(opened().empty());
        EXPECT_TRUE(lines.contains("Parental gate: not held, the link is dropped"));
    }
    // A press beside the buttons, held however long, answers nothing.
    gate.open("https://example.org/game");
    overlay.pointerDown(0, {5, 5});
    advance(4.0);
    EXPECT_TRUE(overlay.panelShown());
}

TEST_F(ParentalGateTest, ARefusedLinkIsRefusedWithoutAskingAnyone) {
    // The link is checked before the panel opens, so nobody has to hold a button for one that
    // would be refused anyway.
    gate.open("file:///etc/passwd");
    EXPECT_FALSE(overlay.panelShown());
    EXPECT_EQ(lines.texts(),
              std::vector<std::string>{"Link refused (\"file:\" links are not opened): file:///etc/passwd"});
}

} // namespace
