/*
 * Checks that text from outside can be shown on a terminal without steering it. Control characters
 * must come out as visible escapes, bytes that are not valid UTF-8 as replacement characters, and
 * long input cut with dots at the end. The last test sends hostile texts through the console sink
 * and examines what reaches standard output.
 */
#include "platform/base/Printable.h"

#include "HostileTexts.h"
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

struct PrintableCase {
    const char* what;
    std::string text;
    std::string shown;
};

TEST(PrintableTest, OutsideBytesComeOutEscapedOrReplaced) {
    // Broken UTF-8 is replaced byte by byte, so a character missing its last byte gives two marks,
    // not one. Some literals are split because a hex escape swallows every hex digit after it:
    // "\x7f" followed directly by "c" would be read as one number. The text with a NUL is given
    // its length, 7, since it would otherwise end at the NUL.
    for (const PrintableCase& c : {
             PrintableCase{"plain text", "Hay bale 3", "Hay bale 3"},
             PrintableCase{"UTF-8 as it is", "Kuh \xC3\xBC \xE2\x82\xAC \xF0\x9F\x90\x84",
                           "Kuh \xC3\xBC \xE2\x82\xAC \xF0\x9F\x90\x84"},
             PrintableCase{"a byte 0xff", "tr\xffue", "tr\xEF\xBF\xBDue"},
             PrintableCase{"a cut character at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
             PrintableCase{"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
             PrintableCase{"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
             PrintableCase{"a title escape", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
             PrintableCase{"a screen clear", "\x1b[2J", "\\x1b[2J"},
             PrintableCase{"a forged line", "ok\nThe game quit\r", "ok\\x0aThe game quit\\x0d"},
             PrintableCase{"a tab, DEL and NUL",
                           std::string("a\tb\x7f"
                                       "c\0d",
                                       7),
                           "a\\x09b\\x7fc\\x00d"},
             PrintableCase{"an eight-bit CSI",
                           "\xC2\x9B"
                           "2J",
                           "\\u009b2J"},
             PrintableCase{"a no-break space stays",
                           "a\xC2\xA0"
                           "b",
                           "a\xC2\xA0"
                           "b"},
             PrintableCase{"a backslash stays", "C:\\farm", "C:\\farm"},
         }) {
        EXPECT_EQ(printable(c.text), c.shown) << c.what;
        // A limit above the length must change nothing, and no dots may be added.
        EXPECT_EQ(printable(c.text, 1000), c.shown) << c.what;
    }
}

TEST(PrintableTest, ALongTextIsCutOnACharacterWithAMarkOfTheCut) {
    EXPECT_EQ(printable("abcdef", 6), "abcdef");
    EXPECT_EQ(printable("abcdefg", 6), "abcdef...");
    EXPECT_EQ(printable("abc", 0), "...");
    // The euro sign would be split at 5 bytes: the cut falls before it.
    EXPECT_EQ(printable("abcd\xE2\x82\xAC"
                        "e",
                        5),
              "abcd...");
    EXPECT_EQ(printable("abcd\xE2\x82\xAC"
                        "e",
                        7),
              "abcd\xE2\x82\xAC...");
    // Stray continuation bytes have no character to back off to.
    EXPECT_EQ(printable("\x80\x80\x80\x80\x80", 2), "\xEF\xBF\xBD\xEF\xBF\xBD...");
    // The escapes of the bytes kept may make the text longer than the limit; the limit counts the input.
    EXPECT_EQ(printable("\x1b\x1b\x1b", 2), "\\x1b\\x1b...");

    // Clipping alone keeps the bytes it keeps.
    EXPECT_EQ(clipped("a\nb\xff"
                      "cdef",
                      4),
              "a\nb\xff...");
    EXPECT_EQ(clipped("a\nb", 4), "a\nb");

    const std::string huge(8u << 20, 'a');
    // Eight mebibytes in, but only the first shownBytes bytes and the dots come out.
    const std::string shown = printable(huge, shownBytes);
    EXPECT_EQ(shown, std::string(shownBytes, 'a') + "...");
}

TEST(PrintableTest, TheConsoleShowsOutsideTextAsOneEscapedLine) {
    ConsoleLogSink console;
    for (const testing_support::HostileText& c : testing_support::hostileTexts()) {
        // The capture is opened and closed within each round, so one text's output cannot mix with
        // the next.
        testing::internal::CaptureStdout();
        console.write(LogLevel::Warning, c.text);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, printable(c.text) + "\n") << c.what;
        // The comparison above would still pass if printable itself let a control byte through, so
        // the raw output is searched as well. The check after it allows a single newline, at the
        // very end, so no text can forge a second log line.
        EXPECT_EQ(out.find_first_of("\x1b\r\xff"), std::string::npos) << c.what;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << c.what;
    }
}

} // namespace
