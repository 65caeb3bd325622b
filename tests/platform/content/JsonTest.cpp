/*
 * Checks the limits of parseJsonText: numbers beyond a double, broken text and nesting past
 * maximumJsonDepth must end in a ContentError with a one-line message that starts with the source
 * name, while input right at the limit still parses.
 */
#include "platform/content/ContentError.h"
#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {
// Gives depth arrays inside one another: nested(2) is [[]].
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
} // namespace

TEST(JsonText, RefusesWhatWouldAbortOrOverflowTheStack) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Objects count as levels too: one object around 512 arrays makes 513, one too many.
    const Case cases[] = {
        {R"({"x": 1e400})", "x.json: a number out of range"},
        {R"([-1e999])", "x.json: a number out of range"},
        {R"({"x": )", "x.json: broken JSON"},
        {nested(maximumJsonDepth + 1), "x.json: nested more than 512 levels deep"},
        {nested(100000), "x.json: nested more than 512 levels deep"},
        {R"({"a": )" + nested(maximumJsonDepth) + "}", "x.json: nested more than 512 levels deep"},
    };
    for (const Case& c : cases) {
        try {
            parseJsonText(c.text, "x.json");
            ADD_FAILURE() << c.text.substr(0, 40) << " was accepted";
        } catch (const ContentError& error) {
            // rfind from position 0 matches only at the start, so the message may go on after the
            // expected text.
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u) << error.what();
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
        }
    }
}

TEST(JsonText, ReadsNestingUpToTheLimitAndLargeFiniteNumbers) {
    EXPECT_NO_THROW(parseJsonText(nested(maximumJsonDepth), "x.json"));
    // Brackets in strings, after an escaped quote too, are text, not nesting.
    const std::string brackets(maximumJsonDepth + 1, '[');
    // Each string holds 513 brackets, enough to be refused if they were counted as nesting.
    EXPECT_EQ(parseJsonText(R"(["\")" + brackets + R"(", ")" + brackets + R"("])", "x.json")[1], brackets);
    EXPECT_DOUBLE_EQ(parseJsonText("[1e300]", "x.json")[0].get<double>(), 1e300);
}
