/*
 * Pins how an HTTP error is worded and how the reason is cut out of a status line, each as a table
 * of inputs with the exact text expected.
 */
#include "platform/net/HttpStatus.h"

#include "platform/base/Printable.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A blank reason counts as none: 418 with spaces and a line end gets the standard words. Control
// bytes are spelled out, the newline as \x0a, so an error stays on one line, and a byte that is
// not UTF-8 becomes U+FFFD.
TEST(HttpStatusTest, AnErrorIsWordedWithTheRepliesOwnReasonOrElseTheStandardOne) {
    struct Case {
        long status;
        const char* reason;
        const char* expected;
    };
    for (const Case& c : {
             Case{404, "", "HTTP/1.1 404 Not Found"},
             Case{500, "", "HTTP/1.1 500 Internal Server Error"},
             Case{503, "Back Soon", "HTTP/1.1 503 Back Soon"},
             Case{418, "  \r\n", "HTTP/1.1 418 I'm a teapot"},
             Case{599, "", "HTTP/1.1 599 Unknown"},
             Case{503, "Gone\x1b[2J\nAway", "HTTP/1.1 503 Gone\\x1b[2J\\x0aAway"},
             Case{500, "Hay\xff", "HTTP/1.1 500 Hay\xEF\xBF\xBD"},
         })
        EXPECT_EQ(httpStatusError(c.status, c.reason), c.expected) << c.status << " '" << c.reason << "'";
    // A server's endless reason is cut short in the error.
    EXPECT_EQ(httpStatusError(500, std::string(8u << 20, 'x')),
              "HTTP/1.1 500 " + std::string(shownBytes, 'x') + "...");
}

// A missing code, a missing reason and a bare trailing space all give an empty text, the value for
// which httpStatusError falls back to standard words.
TEST(HttpStatusTest, TheReasonIsWhatFollowsTheCodeOfAStatusLine) {
    struct Case {
        const char* line;
        const char* reason;
    };
    for (const Case& c : {
             Case{"HTTP/1.1 404 Not Found\r\n", "Not Found"},
             Case{"HTTP/1.1 500 Hay Everywhere At Once\r\n", "Hay Everywhere At Once"},
             Case{"HTTP/1.1 503\r\n", ""},
             Case{"HTTP/1.1 503 \r\n", ""},
             Case{"HTTP/2 404\r\n", ""},
             Case{"garbage", ""},
             Case{"", ""},
         })
        EXPECT_EQ(reasonOfStatusLine(c.line), c.reason) << c.line;
}

} // namespace
