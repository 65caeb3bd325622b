// The draw list drawn by SDL's software renderer into memory and read back pixel by pixel.

#include "DrawListRenderer.h"
#include "OffscreenFixture.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using namespace desktop_testing;
using farmsdl::DrawListRenderer;
using platform::Color;
using platform::DrawList;
using platform::Sprite;
using platform::Vec2;
using testing_support::TemporaryFolder;

// Draws hand-built draw lists with DrawListRenderer onto an Offscreen screen and checks the pixels
// read back. A list starts empty over a background, gets quads from addQuad or commands pushed by
// hand, and goes to draw(). Some tests expect fixed colours; others draw the same list by two
// routes and compare the screens: pictures new together or one by one, shortcuts on or off. A
// renderer keeps pictures, labels and reported failures between draws, so a test makes a new one
// where it needs a clean start. The Offscreen is declared first and so outlives the renderer using
// it.
DrawList emptyList(int width, int height, Color background) {
    DrawList list;
    list.width = width;
    list.height = height;
    list.background = background;
    return list;
}

// Red top left, green top right, blue bottom left, yellow bottom right.
std::string quarters(int width, int height) {
    // The halves are whole numbers, so width and height should be even: an odd size would leave a
    // strip at the right or top-to-bottom end unpainted. SVG counts y downwards, so the rectangles
    // at y = 0 are the top ones.
    const std::string w = std::to_string(width / 2), h = std::to_string(height / 2);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\">" + "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
           "\" fill=\"#ff0000\"/>" + "<rect x=\"" + w + "\" y=\"0\" width=\"" + w + "\" height=\"" + h +
           "\" fill=\"#00ff00\"/>" + "<rect x=\"0\" y=\"" + h + "\" width=\"" + w + "\" height=\"" + h +
           "\" fill=\"#0000ff\"/>" + "<rect x=\"" + w + "\" y=\"" + h + "\" width=\"" + w + "\" height=\"" +
           h + "\" fill=\"#ffff00\"/></svg>";
}

TEST(DrawListRendererTest, FlatColoursOverTheBackgroundCountFromTheBottomLeft) {
    Offscreen screen(200, 100);
    DrawListRenderer drawer(screen.renderer(), screen.log);
    DrawList list = emptyList(200, 100, *Color::fromHex("#102030"));
    addQuad(list, nullptr, {10, 10}, {60, 30}, *Color::fromHex("#ff0000"));
    // This box overlaps the red one from x = 40 to 60 and y = 20 to 30, which gives the last probe
    // a place where the drawing order shows.
    addQuad(list, nullptr, {40, 20}, {100, 90}, {0, 0, 1, 0.5f});
    drawer.draw(list);
    expectColour(screen, 20, 15, "#ff0000", "the red box near the bottom");
    expectColour(screen, 20, 85, "#102030", "the background above it");
    expectColour(screen, 150, 50, "#102030", "the background to the right");
    // Half of #102030 is #081018, and half of full blue adds 80 to the last channel, which gives
    // #081098.
    expectColour(screen, 80, 80, "#081098", "half blue over the background");
    expectColour(screen, 50, 25, "#800080", "half blue over red, drawn later");
}

TEST(DrawListRendererTest, VertexColoursBlendAcrossATriangle) {
    Offscreen screen(100, 100);
    DrawListRenderer drawer(screen.renderer(), screen.log);
    DrawList list = emptyList(100, 100, Color::black());
    platform::DrawCommand command;
    command.vertexCount = 3;
    list.vertices = {
        {{0, 0}, {0, 0}, {1, 0, 0, 1}}, {{100, 0}, {0, 0}, {0, 0, 1, 1}}, {{0, 100}, {0, 0}, {1, 0, 0, 1}}};
    list.commands.push_back(command);
    drawer.draw(list);
    expectColour(screen, 2, 50, "#ff0000", "beside the red corners");
    // At x = 90 the blue corner weighs 0.9 and the red ones 0.1 together: 0.1 x 255 is about 1a,
    // 0.9 x 255 about e5.
    expectColour(screen, 90, 2, "#1a00e5", "near the blue corner");
    // The slanted side runs along x + y = 100, so this pixel lies well beyond it.
    expectColour(screen, 98, 98, "#000000", "outside the triangle");
}

// Pictures are drawn upright and unmirrored, at the size the scale asks for.
TEST(DrawListRendererTest, APictureIsDrawnTheRightWayUp) {
    TemporaryFolder folder;
    const Sprite picture = spriteOf(folder.write("quarters.svg", quarters(40, 20)), {40, 20});
    struct Case {
        const char* what;
        float scale;
    };
    for (const Case& c :
         {Case{"at its own size", 1.0f}, Case{"scaled up", 2.5f}, Case{"scaled down", 0.7f}}) {
        SCOPED_TRACE(c.what);
        Offscreen screen(200, 100);
        DrawListRenderer drawer(screen.renderer(), screen.log);
        DrawList list = emptyList(200, 100, Color::black());
        // The quad grows with the scale that addQuad is given, so the picture is asked for at the
        // size it covers. At 2.5 that is 100 x 50 pixels, which still fits the 200 x 100 screen
        // from (10, 10).
        const Vec2 size = Vec2(40, 20) * c.scale;
        addQuad(list, &picture, {10, 10}, Vec2(10, 10) + size, Color::white(), c.scale);
        drawer.draw(list);
        // The probes stand at a quarter and three quarters of each side, the middles of the four
        // colours. At 2.5 the columns are 10 + 25 = 35 and 10 + 75 = 85, and the rows 22 and 47
        // after cutting off the fractions.
        const int left = 10 + int(size.x * 0.25f), right = 10 + int(size.x * 0.75f);
        const int bottom = 10 + int(size.y * 0.25f), top = 10 + int(size.y * 0.75f);
        expectColour(screen, left, top, "#ff0000", "top left");
        expectColour(screen, right, top, "#00ff00", "top right");
        expectColour(screen, left, bottom, "#0000ff", "bottom left");
        expectColour(screen, right, bottom, "#ffff00", "bottom right");
        expectColour(screen, 5, 5, "#000000", "outside");
        EXPECT_TRUE(screen.lines.lines.empty());
    }
}

// A background wider than the screen, partly off it, and one filling the screen exactly: large
// triangles in SDL's software renderer sample wrong texels (or crash) unless cut up.
TEST(DrawListRendererTest, PicturesLargerThanTheScreenAreDrawnWhole) {
    TemporaryFolder folder;
    struct Case {
        const char* what;
        Vec2 pictureSize, min, max;
    };
    const Case cases[] = {
        {.what = "a panorama centred on the screen",
         .pictureSize = {3000, 1080},
         .min = {-540, 0},
         .max = {2460, 1080}},
        {.what = "a picture exactly the screen's size",
         .pictureSize = {1920, 1080},
         .min = {0, 0},
         .max = {1920, 1080}},
        {.what = "a picture inside the screen",
         .pictureSize = {1900, 1060},
         .min = {10, 10},
         .max = {1910, 1070}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written again under the same name for each case. That works because a new
        // renderer follows, which can't hold the raster of the case before.
        const Sprite picture = spriteOf(
            folder.write("big.svg", quarters(int(c.pictureSize.x), int(c.pictureSize.y))), c.pictureSize);
        Offscreen screen(1920, 1080);
        DrawListRenderer drawer(screen.renderer(), screen.log);
        DrawList list = emptyList(1920, 1080, Color::black());
        addQuad(list, &picture, c.min, c.max, Color::white());
        drawer.draw(list);
        // The seams between the quarters cross at the middle of the quad, not of the screen,
        // though in these cases both are (960, 540): for the panorama, half of -540 + 2460 is 960.
        const float middleX = 0.5f * (c.min.x + c.max.x), middleY = 0.5f * (c.min.y + c.max.y);
        // Either side of the quarters' edges, a few pixels in, across the whole screen.
        for (int x = 20; x < 1900; x += 97) {
            // Both loops keep inside the smallest picture, which covers 10 to 1910 by 10 to 1070,
            // so each probe expects one of the four colours and not the background.
            for (int y = 20; y < 1060; y += 89) {
                // Next to a seam a pixel may be a mix of two colours, so probes closer than three
                // pixels are left out.
                if (std::abs(float(x) - middleX) < 3 || std::abs(float(y) - middleY) < 3)
                    continue;
                const bool isLeft = float(x)<middleX, isTop = float(y)> middleY;
                const char* wanted =
                    isTop ? (isLeft ? "#ff0000" : "#00ff00") : (isLeft ? "#0000ff" : "#ffff00");
                const Rgba pixel = screen.at(x, y);
                // The first wrong pixel ends the test, as a picture drawn wrongly would otherwise
                // fail at hundreds of probes.
                ASSERT_TRUE(near(pixel, wanted))
                    << "(" << x << ", " << y << ") is " << describe(pixel) << ", not " << wanted;
            }
        }
    }
}

TEST(DrawListRendererTest, APictureThatDoesNotLoadIsReportedOnceAndDrawnAsNothing) {
    TemporaryFolder folder;
    // (Not an SVG without a size: SDL_image 2.6 leaks the parsed document when it refuses one.)
    const Sprite broken = spriteOf(folder.write("broken.png", "this is no picture"), {40, 40});
    const Sprite missing = spriteOf(folder.path() / "missing.png", {40, 40});
    Offscreen screen(100, 100);
    DrawListRenderer drawer(screen.renderer(), screen.log);
    for (const Sprite* sprite : {&broken, &missing}) {
        SCOPED_TRACE(sprite->art);
        // Both sprites share one screen and renderer, so the lines about the first must go before
        // those about the second are counted.
        screen.lines.lines.clear();
        // The repeated scale checks that a failure is remembered from one draw to the next, and
        // the 3 that it is remembered for the file and not for one size of it.
        for (float scale : {1.0f, 1.0f, 3.0f}) {
            DrawList list = emptyList(100, 100, *Color::fromHex("#336699"));
            addQuad(list, sprite, {10, 10}, {90, 90}, Color::white(), scale);
            drawer.draw(list);
        }
        // An assertion, because the checks after it read the first line.
        ASSERT_EQ(screen.lines.lines.size(), 1u);
        EXPECT_EQ(screen.lines.lines[0].level, platform::LogLevel::Error);
        EXPECT_NE(screen.lines.lines[0].text.find(sprite->art), std::string::npos)
            << screen.lines.lines[0].text;
        expectColour(screen, 50, 50, "#336699", "where the picture would be");
    }
}

// A quad of a picture as a frame draws it, so that lists of some or all of them can be made.
struct PlacedPicture {
    // Borrowed from the test, whose sprites must live until the drawing is done; null gives a flat
    // quad in plain white.
    const Sprite* sprite;
    Vec2 min, max;
    float pictureScale;
};

DrawList listOfPlaced(std::initializer_list<PlacedPicture> placed) {
    // The size 240 x 180 is written out again in everyPixel, drawnBothWays, firstDifference and a
    // lookup further down; all of them must change together.
    DrawList list = emptyList(240, 180, *Color::fromHex("#203040"));
    for (const PlacedPicture& p : placed)
        addQuad(list, p.sprite, p.min, p.max, Color::white(), p.pictureScale);
    return list;
}

// Rows follow each other from the bottom, so pixel (x, y) stands at index y * 240 + x.
std::vector<Rgba> everyPixel(Offscreen& screen) {
    std::vector<Rgba> pixels;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x)
            pixels.push_back(screen.at(x, y));
    return pixels;
}

// Draws the placed pictures once with every picture new to the renderer, so that they are
// rasterised together, and once after each was drawn alone; gives both screens and logs.
struct DrawnBothWays {
    std::vector<Rgba> together, alone;
    std::vector<std::string> togetherLog, aloneLog;
};

DrawnBothWays drawnBothWays(std::initializer_list<PlacedPicture> placed) {
    DrawnBothWays drawn;
    // Takes the texts alone out of the log, in order, so that two runs can be compared as plain
    // lists of strings.
    const auto logOf = [](const Offscreen& screen) {
        std::vector<std::string> texts;
        for (const auto& line : screen.lines.lines)
            texts.push_back(line.text);
        return texts;
    };
    {
        // This screen and renderer live in a block of their own, and the second half begins with
        // new ones that know none of the pictures.
        Offscreen screen(240, 180);
        DrawListRenderer drawer(screen.renderer(), screen.log);
        drawer.draw(listOfPlaced(placed));
        // The second draw finds the pictures already made. The pixels are read after it, so kept
        // pictures are what is compared, and a failure reported again would lengthen the log.
        drawer.draw(listOfPlaced(placed));
        drawn.together = everyPixel(screen);
        drawn.togetherLog = logOf(screen);
    }
    Offscreen screen(240, 180);
    DrawListRenderer drawer(screen.renderer(), screen.log);
    for (const PlacedPicture& p : placed)
        drawer.draw(listOfPlaced({p}));
    // Ends on the same full list as the first half, so that the two screens can be matched pixel
    // for pixel although the pictures were made one at a time before it.
    drawer.draw(listOfPlaced(placed));
    drawn.alone = everyPixel(screen);
    drawn.aloneLog = logOf(screen);
    return drawn;
}

// Returns an empty string when the screens are equal. A test compares the result with "", and a
// failure then prints the first differing pixel instead of two long lists.
std::string firstDifference(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    if (a.size() != b.size())
        return "screens of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " pixels";
    // The index is turned back into a position by the screen's width of 240: index 500 is column
    // 20 of row 2.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a)
            return "(" + std::to_string(i % 240) + ", " + std::to_string(i / 240) + ") is " + describe(a[i]) +
                   ", not " + describe(b[i]);
    return "";
}

TEST(DrawListRendererTest, PicturesRasterisedTogetherMatchThoseMadeOneAtATime) {
    TemporaryFolder folder;
    const Sprite glow = spriteOf(
        folder.write("glow.svg",
                     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">)svg"
                     R"svg(<defs><radialGradient id="g"><stop offset="0" stop-color="#ffe070"/>)svg"
                     R"svg(<stop offset="1" stop-color="#ff6020" stop-opacity="0.2"/></radialGradient>)svg"
                     R"svg(</defs><ellipse cx="150" cy="100" rx="140" ry="90" fill="url(#g)"/></svg>)svg"),
        {300, 200});
    // Opaque art whose size at this scale is not whole: its rim is made solid.
    const Sprite field =
        spriteOf(folder.write("field.svg",
                              R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="333" height="177">)svg"
                              R"svg(<defs><linearGradient id="f"><stop offset="0" stop-color="#3a8a2a"/>)svg"
                              R"svg(<stop offset="1" stop-color="#c0d040"/></linearGradient></defs>)svg"
                              R"svg(<rect width="333" height="177" fill="url(#f)"/></svg>)svg"),
                 {333, 177});
    const Sprite post = spriteOf(folder.write("post.svg", quarters(40, 160)), {40, 160});
    const Sprite flat = spriteOf(folder.write("flat.png", ""), {1, 1}); // empty: no picture, made when drawn
    // The quads overlap, so a picture drawn out of its turn would change the screen too. The field
    // at 0.6 comes to 199.8 x 106.2 pixels, the uneven size meant above, and the glow is asked for
    // at two scales, which need two rasters of one file.
    const DrawnBothWays drawn = drawnBothWays({
        {&field, {0, 0}, {240, 130}, 0.6f},
        {&glow, {20, 40}, {200, 160}, 0.45f},
        {&glow, {120, 10}, {230, 90}, 1.3f}, // the same art at another step
        {&post, {5, 5}, {35, 175}, 1.0f},
        {&flat, {60, 60}, {90, 90}, 1.0f},
        {nullptr, {100, 100}, {140, 120}, 1.0f},
    });
    EXPECT_EQ(firstDifference(drawn.together, drawn.alone), "");
    EXPECT_EQ(drawn.togetherLog, drawn.aloneLog);
    // This also guards the comparison itself: two runs in which the other pictures had failed
    // alike would have equal screens and logs, but more than one line.
    EXPECT_EQ(drawn.togetherLog.size(), 1u) << "the empty picture only";
}

TEST(DrawListRendererTest, ABrokenPictureAmongNewOnesIsReportedOnceAndDrawnAsNothing) {
    TemporaryFolder folder;
    const Sprite red = spriteOf(folder.write("red.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                                                        R"(width="50" height="50"><rect width="50" )"
                                                        R"(height="50" fill="#ff0000"/></svg>)"),
                                {50, 50});
    const Sprite blue = spriteOf(folder.write("blue.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                                                          R"(width="50" height="50"><rect width="50" )"
                                                          R"(height="50" fill="#0000ff"/></svg>)"),
                                 {50, 50});
    const Sprite gone = spriteOf(folder.path() / "gone.svg", {50, 50});
    const Sprite lost = spriteOf(folder.path() / "lost.svg", {50, 50});
    // The missing files stand between and after the good ones, so a failure must not disturb its
    // neighbours.
    const DrawnBothWays drawn = drawnBothWays({
        {&red, {10, 10}, {60, 60}, 1.0f},
        {&gone, {70, 10}, {120, 60}, 1.0f},
        {&blue, {130, 10}, {180, 60}, 1.0f},
        {&gone, {70, 70}, {170, 170}, 2.0f}, // the same file at another step
        {&lost, {180, 100}, {230, 150}, 1.0f},
    });
    // "gone.svg" is drawn at two scales and in both draws of the list, yet it may take up one
    // line, and "lost.svg" the other.
    ASSERT_EQ(drawn.togetherLog.size(), 2u);
    EXPECT_NE(drawn.togetherLog[0].find("gone.svg"), std::string::npos) << drawn.togetherLog[0];
    EXPECT_NE(drawn.togetherLog[1].find("lost.svg"), std::string::npos) << drawn.togetherLog[1];
    EXPECT_EQ(drawn.togetherLog, drawn.aloneLog) << "the same words, in the order they are drawn";
    EXPECT_EQ(firstDifference(drawn.together, drawn.alone), "");
    // The same order of pixels as everyPixel gives.
    const auto at = [&](int x, int y) { return drawn.together[std::size_t(y * 240 + x)]; };
    // No tolerance is needed here: the picture has one solid colour and is drawn at its own size
    // on whole pixels, and (35, 35) is the middle of its quad.
    EXPECT_TRUE(near(at(35, 35), "#ff0000", 0)) << describe(at(35, 35));
    EXPECT_TRUE(near(at(155, 35), "#0000ff", 0)) << describe(at(155, 35));
    // The middles of the three quads whose files are missing. The larger one runs from 70 to 170
    // both ways, so its middle is (120, 120).
    for (const auto& [x, y] : {std::pair{95, 35}, {120, 120}, {205, 125}})
        EXPECT_TRUE(near(at(x, y), "#203040", 0)) << "(" << x << ", " << y << ") is " << describe(at(x, y));
}

// Text has no vertices here: its place comes from the rectangle and its colour from the command
// itself. The font size is fixed at 40 pixels, which the width and height limits of the tests
// count on.
platform::DrawCommand textCommand(const std::string& text, platform::ScreenRect rect,
                                  platform::TextAlignment alignment, Color color = Color::black()) {
    platform::DrawCommand command;
    command.kind = platform::DrawKind::Text;
    command.text = text;
    command.fontPixels = 40;
    command.color = color;
    command.rect = rect;
    command.alignment = alignment;
    return command;
}

// The columns and rows of the screen where ink differs from the white background.
struct Ink {
    // The starting values lie outside any screen used here, so the first ink pixel replaces all
    // four. On a blank screen right stays -1, which the tests take to mean that no text was drawn.
    int left = 100000, right = -1, bottom = 100000, top = -1;
};

Ink inkOn(Offscreen& screen, int width, int height) {
    // A pixel counts as ink when some channel is more than 60 away from white, so the faintest
    // rims of smoothed letters don't widen the box.
    Ink ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!near(screen.at(x, y), "#ffffff", 60)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y);
            }
    return ink;
}

TEST(DrawListRendererTest, TextIsAlignedInItsBoxAndCentredUpAndDown) {
    // Without the font the test could say nothing about alignment, so it is skipped rather than
    // failed. GTEST_SKIP returns from the test at once.
    if (!std::filesystem::exists(farmsdl::defaultFontFile()))
        GTEST_SKIP() << "no font at " << farmsdl::defaultFontFile() << " (the package fonts-dejavu-core)";
    // The middle of this box is (200, 100), the point that the centred text and the vertical check
    // are measured against.
    const platform::ScreenRect box{{50, 40}, {350, 160}};
    struct Case {
        platform::TextAlignment alignment;
        const char* what;
    };
    for (const Case& c :
         {Case{platform::TextAlignment::Left, "left"}, Case{platform::TextAlignment::Center, "center"},
          Case{platform::TextAlignment::Right, "right"}}) {
        SCOPED_TRACE(c.what);
        Offscreen screen(400, 200);
        DrawListRenderer drawer(screen.renderer(), screen.log);
        DrawList list = emptyList(400, 200, Color::white());
        list.commands.push_back(textCommand("HHHH", box, c.alignment, *Color::fromHex("#aa0000")));
        drawer.draw(list);
        const Ink ink = inkOn(screen, 400, 200);
        // Has to hold before the limits mean anything; when nothing was drawn, the message shows
        // the renderer's first log line as the likely cause.
        ASSERT_GE(ink.right, 0) << "no text drawn: "
                                << (screen.lines.lines.empty() ? "" : screen.lines.lines[0].text);
        EXPECT_GT(ink.right - ink.left, 80) << "four capitals 40 pixels high";
        // The ink may stand a few pixels from the box's side, because a letter has some blank
        // space of its own around it.
        if (c.alignment == platform::TextAlignment::Left)
            EXPECT_NEAR(ink.left, 50, 6);
        else if (c.alignment == platform::TextAlignment::Right)
            EXPECT_NEAR(ink.right, 350, 6);
        else
            EXPECT_NEAR(0.5f * float(ink.left + ink.right), 200.0f, 4.0f);
        // Capitals sit a little above the middle of the font's line.
        EXPECT_NEAR(0.5f * float(ink.bottom + ink.top), 100.0f, 8.0f);
        // The text must also stay within the box from top to bottom, 40 to 160.
        EXPECT_GE(ink.bottom, 40);
        EXPECT_LE(ink.top, 160);
        // An H's stem, a quarter up from the ink's bottom, is solid ink.
        int solid = 0;
        // A quarter of the way up, the row passes below the crossbars and meets stems alone; at
        // half height it would run along the bars and count ink however thin the stems were. The
        // narrow tolerance of 8 leaves out pixels that smoothing has lightened.
        for (int x = ink.left; x <= ink.right; ++x)
            solid += near(screen.at(x, ink.bottom + (ink.top - ink.bottom) / 4), "#aa0000", 8) ? 1 : 0;
        EXPECT_GE(solid, 8) << "four stems of two or more pixels in the text's colour";
    }
}

TEST(DrawListRendererTest, LabelsAreRenderedOnceAndForgottenWhenUnused) {
    if (!std::filesystem::exists(farmsdl::defaultFontFile()))
        GTEST_SKIP() << "no font at " << farmsdl::defaultFontFile();
    Offscreen screen(200, 100);
    DrawListRenderer drawer(screen.renderer(), screen.log);
    const platform::ScreenRect box{{0, 0}, {200, 100}};
    DrawList list = emptyList(200, 100, Color::white());
    list.commands.push_back(textCommand("Hello", box, platform::TextAlignment::Center));
    drawer.draw(list);
    // The second draw of an unchanged list must find the label again instead of adding one.
    drawer.draw(list);
    EXPECT_EQ(drawer.texts().size(), 1u);
    // Text, box and alignment are the same as before, so the colour alone has to tell the two
    // labels apart.
    list.commands.push_back(textCommand("Hello", box, platform::TextAlignment::Center, Color::white()));
    drawer.draw(list);
    EXPECT_EQ(drawer.texts().size(), 2u) << "another colour is another label";
    // A counter that changes every frame does not pile up labels.
    for (int frame = 0; frame < 1000; ++frame) {
        // Changes the second command and leaves the first "Hello" in the list. The 1000 frames
        // show 1000 different texts, so each frame needs a new label.
        list.commands.back().text = std::to_string(frame);
        drawer.draw(list);
    }
    // Had nothing been dropped, more than 1000 labels would be held. The limit leaves the renderer
    // free to choose when it forgets the unused ones.
    EXPECT_LT(drawer.texts().size(), 600u);
}

TEST(DrawListRendererTest, AMissingFontIsReportedOnceAndTheTextLeftOut) {
    TemporaryFolder folder;
    Offscreen screen(200, 100);
    DrawListRenderer drawer(screen.renderer(), screen.log, folder.path() / "no-such-font.ttf");
    DrawList list = emptyList(200, 100, Color::white());
    list.commands.push_back(textCommand("Hello", {{0, 0}, {200, 100}}, platform::TextAlignment::Center));
    // Two texts in two draws give four occasions to miss the font, and one line is allowed for all
    // of them.
    list.commands.push_back(textCommand("Bye", {{0, 0}, {200, 100}}, platform::TextAlignment::Left));
    drawer.draw(list);
    drawer.draw(list);
    ASSERT_EQ(screen.lines.lines.size(), 1u);
    EXPECT_NE(screen.lines.lines[0].text.find("no-such-font.ttf"), std::string::npos)
        << screen.lines.lines[0].text;
    // The line has to name the setting that chooses another font as well as the file that was
    // tried.
    EXPECT_NE(screen.lines.lines[0].text.find("FARMPLAY_FONT"), std::string::npos)
        << screen.lines.lines[0].text;
    EXPECT_LT(inkOn(screen, 200, 100).right, 0) << "nothing drawn";
}

// A pipe or a device named as the font is not waited on: the text is left out with one line.
TEST(DrawListRendererTest, AFontThatIsNoRegularFileIsNotOpened) {
    TemporaryFolder folder;
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a renderer
    // that tried it would hang the test. An assertion, because without the pipe the case would
    // merely be another missing file.
    ASSERT_EQ(mkfifo((folder.path() / "font.ttf").c_str(), 0600), 0);
    // "/dev/zero" can be opened but has no end, so reading it whole would not finish.
    for (const std::filesystem::path& font :
         {folder.path() / "font.ttf", std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(font.string());
        Offscreen screen(200, 100);
        DrawListRenderer drawer(screen.renderer(), screen.log, font);
        DrawList list = emptyList(200, 100, Color::white());
        list.commands.push_back(textCommand("Hello", {{0, 0}, {200, 100}}, platform::TextAlignment::Center));
        drawer.draw(list);
        ASSERT_EQ(screen.lines.lines.size(), 1u);
        // The text is compared whole, so a change of the renderer's wording has to be made here
        // too.
        EXPECT_EQ(screen.lines.lines[0].text, "No font for the game's text: " + font.string() +
                                                  " is not a regular file; install fonts-dejavu-core or set "
                                                  "FARMPLAY_FONT to a TrueType file");
        EXPECT_LT(inkOn(screen, 200, 100).right, 0) << "nothing drawn";
    }
}

} // namespace

namespace {

// Texel-wide stripes across and up, half of them see-through when asked: a texel off shows.
std::string stripes(int width, int height, bool seeThrough) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\">";
    // The colours repeat every three columns and the opacity every two, so the pattern as a whole
    // repeats after six. Column 3, for example, is red and half see-through when asked for, while
    // column 0 is red and solid.
    for (int x = 0; x < width; ++x)
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"0\" width=\"1\" height=\"" +
               std::to_string(height) + "\" fill=\"#" +
               (x % 3 == 0   ? "ff2000"
                : x % 3 == 1 ? "00c040"
                             : "2040ff") +
               "\"" + (seeThrough && x % 2 ? " fill-opacity=\"0.5\"" : "") + "/>";
    // The pale lines lie on every other row from the top, so two rows next to each other differ
    // and a shift up or down shows as well.
    for (int y = 0; y < height; y += 2)
        svg += "<rect x=\"0\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
               "\" height=\"1\" fill=\"#ffffff\" fill-opacity=\"0.4\"/>";
    return svg + "</svg>";
}

// Reads the pixels row by row from the bottom, for a screen of any size; pixel (x, y) is at y *
// width + x.
std::vector<desktop_testing::Rgba> canvasPixels(Offscreen& screen, int width, int height) {
    std::vector<desktop_testing::Rgba> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(screen.at(x, y));
    return pixels;
}

// The list drawn with the renderer's shortcuts and as plain triangles. SDL's triangles may take
// their texels one off from the picture's (at the seam of two triangles, for one), so each pixel
// drawn with the shortcuts is matched against the triangles' pixel there and its eight
// neighbours: the largest difference in a channel from the nearest of them, and how many pixels
// match none of them within a shade (blending rounds one apart).
struct Difference {
    int largest = 0;
    // What counts as differing is up to the function that fills this in: more than one shade in
    // shortcutsAgainstTriangles, any difference at all in exactlyAgainstTriangles.
    int pixels = 0;
};

// The column and the row to skip are screen pixels; the default of -1 matches none, so the whole
// screen is compared.
Difference shortcutsAgainstTriangles(const DrawList& list, int skippedColumn = -1, int skippedRow = -1) {
    std::vector<desktop_testing::Rgba> drawn[2];
    // The flag is also the index: drawn[0] holds the triangles and drawn[1] the shortcuts. Each
    // gets a new screen, so neither is drawn over the other.
    for (const bool shortcuts : {false, true}) {
        Offscreen screen(list.width, list.height);
        DrawListRenderer drawer(screen.renderer(), screen.log);
        drawer.setShortcuts(shortcuts);
        drawer.draw(list);
        drawn[shortcuts] = canvasPixels(screen, list.width, list.height);
    }
    Difference difference;
    for (int y = 0; y < list.height; ++y)
        for (int x = 0; x < list.width; ++x) {
            // Leaves out the pixel being judged, though the triangles' pixels in that column or
            // row may still serve as neighbours of others.
            if (x == skippedColumn || y == skippedRow)
                continue;
            const desktop_testing::Rgba copied = drawn[1][std::size_t(y * list.width + x)];
            // The largest difference two 8-bit channels can have, so the first neighbour looked at
            // can only lower it.
            int nearest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // At the screen's edge some of the nine places do not exist, and an index made
                    // from them would land in another row or outside the list.
                    if (x + dx < 0 || y + dy < 0 || x + dx >= list.width || y + dy >= list.height)
                        continue;
                    const desktop_testing::Rgba filled =
                        drawn[0][std::size_t((y + dy) * list.width + x + dx)];
                    // The worst channel is taken for one neighbour first and the best neighbour
                    // after that, so all three channels have to match the same pixel. The red of
                    // one and the blue of another do not make a match. Alpha is not compared here.
                    nearest = std::min(nearest,
                                       std::max({std::abs(copied.r - filled.r), std::abs(copied.g - filled.g),
                                                 std::abs(copied.b - filled.b)}));
                }
            difference.largest = std::max(difference.largest, nearest);
            // The comparison adds 0 or 1: a nearest difference of 1 is rounding and isn't counted,
            // while 2 is.
            difference.pixels += nearest > 1;
        }
    return difference;
}

} // namespace

// Commands that leave every pixel as it was are skipped; one with any pixel to draw is not.
TEST(DrawListRendererTest, OnlyCommandsThatDrawNothingAreSkipped) {
    struct Case {
        const char* what;
        std::vector<platform::DrawVertex> vertices;
        bool draws;
        int x = 0, y = 0; // a pixel drawn red, when it draws
    };
    // The clear colour is red with no alpha, so a renderer that ignored the alpha would leave
    // plain red behind.
    const Color clear{1, 0, 0, 0}, red{1, 0, 0, 1};
    // Two triangles that share the diagonal from min to max. The bottom corners take the first
    // colour and the top ones the second, so unequal colours make a gradient upwards.
    auto quad = [](Vec2 min, Vec2 max, Color low, Color high) {
        return std::vector<platform::DrawVertex>{{min, {0, 1}, low},  {{max.x, min.y}, {1, 1}, low},
                                                 {max, {1, 0}, high}, {min, {0, 1}, low},
                                                 {max, {1, 0}, high}, {{min.x, max.y}, {0, 0}, high}};
    };
    // The cases come in near pairs, so a test for skipping that looks at too little fails one of
    // them. A quad clear at its bottom corners still draws further up: at y = 85 its alpha is
    // about 0.94. A flat first triangle must not hide the second, which covers (20, 20). The quads
    // off the screen stop two pixels short of it.
    const Case cases[] = {
        {"see-through far past the screen", quad({-3000, -2000}, {5000, 2000}, clear, clear), false},
        {"see-through at the bottom, red at the top", quad({10, 10}, {90, 90}, clear, red), true, 50, 85},
        {"flat, along a line", quad({10, 10}, {90, 10}, red, red), false},
        {"beside the screen on the left", quad({-50, 10}, {-2, 90}, red, red), false},
        {"above the screen", quad({10, 102}, {90, 150}, red, red), false},
        {"reaching in from the right", quad({95, 10}, {300, 90}, red, red), true, 97, 50},
        {"one flat triangle and one that is not",
         {{{10, 10}, {}, red},
          {{50, 10}, {}, red},
          {{90, 10}, {}, red},
          {{10, 10}, {}, red},
          {{90, 10}, {}, red},
          {{10, 90}, {}, red}},
         true,
         20,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list = emptyList(100, 100, *Color::fromHex("#102030"));
        list.vertices = c.vertices;
        platform::DrawCommand command;
        command.vertexCount = static_cast<std::uint32_t>(c.vertices.size());
        list.commands.push_back(command);
        // A later command is drawn as ever after a skipped one.
        addQuad(list, nullptr, {0, 0}, {4, 4}, *Color::fromHex("#00ff00"));
        Offscreen screen(100, 100);
        DrawListRenderer drawer(screen.renderer(), screen.log);
        drawer.draw(list);
        expectColour(screen, 2, 2, "#00ff00", "the next command");
        // For the cases that draw nothing, this is the check that nothing appeared: the triangles
        // show what the screen should look like.
        const Difference difference = shortcutsAgainstTriangles(list);
        EXPECT_EQ(difference.pixels, 0) << "differ by up to " << difference.largest;
        if (c.draws)
            expectColour(screen, c.x, c.y, "#ff0000", "drawn over the background");
    }
}

// Upright rectangles of a picture drawn texel for pixel are copied, not filled triangle by
// triangle. The copy shows every texel where the triangles do, give or take the one-texel shift
// SDL's triangles have, except in the rectangle's last column and bottom row, where the triangles
// repeat the texel before the picture's last; blending rounds a shade apart. Stretched pictures are still
// drawn as triangles.
TEST(DrawListRendererTest, RectanglesOfAPictureAreCopiedAsTheTrianglesDrawThem) {
    TemporaryFolder folder;
    const Sprite solid = spriteOf(folder.write("solid.svg", stripes(60, 40, false)), {60, 40});
    const Sprite glass = spriteOf(folder.write("glass.svg", stripes(60, 40, true)), {60, 40});
    const Sprite wide = spriteOf(folder.write("wide.svg", stripes(1800, 100, false)), {1800, 100});
    struct Case {
        const char* what;
        const Sprite* sprite;
        Vec2 min, max;
        Color color;
        // The scale at which the picture is rasterised, apart from the size of the quad. The two
        // agreeing is what makes a drawing texel for pixel: 60 x 40 at 2.5 gives 150 x 100, the
        // quad from (5, 5) to (155, 105).
        float scale = 1.0f;
        bool mirrored = false;
    };
    const Color white = Color::white();
    // "Stretched past its raster" uses the same quad as "rasterised larger" but leaves the scale
    // at 1, so the 60 x 40 raster has to be spread over 150 x 100 pixels.
    const Case cases[] = {
        {"on whole pixels", &solid, {20, 30}, {80, 70}, white},
        {"between pixels", &solid, {20.4f, 30.6f}, {80.4f, 70.6f}, white},
        {"a quarter of a pixel on", &solid, {20.25f, 30.75f}, {80.25f, 70.75f}, white},
        {"more than half a pixel on, drawn as triangles", &solid, {20.6f, 30.7f}, {80.6f, 70.7f}, white},
        {"rasterised larger", &solid, {5, 5}, {155, 105}, white, 2.5f},
        {"see-through", &glass, {20, 30}, {80, 70}, white},
        {"tinted and half see-through", &solid, {20, 30}, {80, 70}, {1.0f, 0.5f, 0.25f, 0.5f}},
        {"mirrored", &solid, {20, 30}, {80, 70}, white, 1.0f, true},
        {"a panorama far wider than the screen", &wide, {-800, 10}, {1000, 110}, white},
        {"stretched past its raster", &solid, {5, 5}, {155, 105}, white},
        {"shrunk below its raster", &solid, {10.3f, 20.7f}, {52.3f, 48.7f}, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list = emptyList(200, 120, *Color::fromHex("#405060"));
        addQuad(list, c.sprite, c.min, c.max, c.color, c.scale);
        // Replacing u by 1 - u swaps left and right in the picture while the corners stay in
        // place. The list holds this one quad, so changing all its vertices is right.
        if (c.mirrored)
            for (std::size_t i = 0; i < list.vertices.size(); ++i)
                list.vertices[i].uv.x = 1.0f - list.vertices[i].uv.x;
        // The picture's last column is the rectangle's first when mirrored.
        const int lastColumn = c.mirrored ? int(std::ceil(c.min.x - 0.5f)) : int(std::floor(c.max.x - 0.5f));
        // Rows count upwards, so the bottom row comes from min.y: 30.6 gives row 31, as the middle
        // of row 30 lies below the side.
        const Difference difference =
            shortcutsAgainstTriangles(list, lastColumn, int(std::ceil(c.min.y - 0.5f)));
        EXPECT_EQ(difference.pixels, 0) << "differ by up to " << difference.largest;
    }
}

namespace {

// Every pixel of the list drawn with the shortcuts against the list drawn as plain triangles,
// pixel for pixel: the largest difference in a channel (alpha too) and how many pixels differ.
Difference exactlyAgainstTriangles(const DrawList& list, bool onTheCanvas) {
    std::vector<desktop_testing::Rgba> drawn[2];
    for (const bool shortcuts : {false, true}) {
        Offscreen screen(list.width, list.height);
        DrawListRenderer drawer(screen.renderer(), screen.log);
        drawer.setShortcuts(shortcuts);
        // The surface is handed over before drawing, and to the renderer with shortcuts alone. The
        // triangles are drawn by SDL in both modes, so the picture to compare with stays the same.
        if (shortcuts && onTheCanvas)
            drawer.drawsOn(screen.surface());
        drawer.draw(list);
        drawn[shortcuts] = canvasPixels(screen, list.width, list.height);
    }
    Difference difference;
    // No neighbours are searched here, unlike in shortcutsAgainstTriangles: with one colour
    // throughout there are no texels to be shifted, so a pixel off at a side is a real difference
    // in coverage.
    for (std::size_t i = 0; i < drawn[0].size(); ++i) {
        const desktop_testing::Rgba a = drawn[0][i], b = drawn[1][i];
        const int most =
            std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        difference.largest = std::max(difference.largest, most);
        // A single shade in one channel is enough to count.
        difference.pixels += most > 0;
    }
    return difference;
}

// A canvas of every shade under the rectangle: each corner another colour, one of them clear.
DrawList shadedList(int width, int height) {
    DrawList list = emptyList(width, height, *Color::fromHex("#808080"));
    const Vec2 size{float(width), float(height)};
    // Both triangles repeat the colours at the ends of the diagonal they share, so the shades run
    // on across it. The top left corner has no alpha and lets the grey background through.
    list.vertices = {{{0, 0}, {}, {0, 0, 0, 1}}, {{size.x, 0}, {}, {1, 0.2f, 0, 1}},
                     {size, {}, {1, 1, 1, 1}},   {{0, 0}, {}, {0, 0, 0, 1}},
                     {size, {}, {1, 1, 1, 1}},   {{0, size.y}, {}, {0, 1, 0.6f, 0}}};
    platform::DrawCommand command;
    command.vertexCount = 6;
    // Pushed before the caller adds its rectangle, so that the shades are already on the canvas
    // when the rectangle is blended over them.
    list.commands.push_back(command);
    return list;
}

} // namespace

// Rectangles of one colour, flat or of a picture of one colour, are filled: with SDL's fill or
// blended on the canvas's own pixels, each pixel comes out as the triangles draw it, to the shade,
// and the same pixels are covered, whatever part of a pixel the sides lie on.
TEST(DrawListRendererTest, RectanglesOfOneColourAreFilledAsTheTrianglesDrawThem) {
    TemporaryFolder folder;
    const Sprite cover = spriteOf(folder.write("cover.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                                                            R"(width="16" height="16"><rect width="16" )"
                                                            R"(height="16" fill="#000000"/></svg>)"),
                                  {16, 16});
    const Sprite glass = spriteOf(folder.write("glass.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                                                            R"(width="16" height="16"><rect width="16" )"
                                                            R"(height="16" fill="#c08040" )"
                                                            R"(fill-opacity="0.7"/></svg>)"),
                                  {16, 16});
    struct Case {
        const char* what;
        const Sprite* sprite;
        Vec2 min, max;
        Color color;
    };
    // The last cases are about which pixels are covered. Sides at 20.5 go exactly through the
    // middles of column 20, where the rule for ties decides. From 20.6 to 20.9 there is no middle
    // at all, as the nearest are at 20.5 and 21.5, so that rectangle must leave the canvas as it
    // was.
    const Case cases[] = {
        {"a flat colour, solid", nullptr, {20, 30}, {180, 90}, {0.2f, 0.6f, 0.9f, 1.0f}},
        {"a flat colour, half see-through", nullptr, {20, 30}, {180, 90}, {0.9f, 0.3f, 0.1f, 0.5f}},
        {"a flat colour, barely there", nullptr, {20, 30}, {180, 90}, {1.0f, 1.0f, 1.0f, 0.01f}},
        {"a flat colour, nearly solid", nullptr, {20, 30}, {180, 90}, {0.0f, 0.0f, 0.0f, 0.99f}},
        {"a cover over the whole canvas", &cover, {0, 0}, {256, 128}, {1, 1, 1, 0.45f}},
        {"a cover reaching far past the canvas", &cover, {-500, -300}, {900, 700}, {1, 1, 1, 0.8f}},
        {"a see-through picture, tinted", &glass, {10, 10}, {120, 110}, {0.5f, 1.0f, 0.8f, 0.6f}},
        {"between pixels", nullptr, {20.3f, 30.7f}, {180.2f, 90.9f}, {0.9f, 0.3f, 0.1f, 0.5f}},
        {"a hair off whole pixels", &cover, {19.998f, 30.002f}, {180.002f, 89.998f}, {1, 1, 1, 0.3f}},
        {"sides through pixels' middles", nullptr, {20.5f, 30.5f}, {180.5f, 90.5f}, {0.9f, 0.3f, 0.1f, 0.5f}},
        {"thinner than a pixel", nullptr, {20.6f, 30}, {20.9f, 90}, {0.9f, 0.3f, 0.1f, 0.5f}},
    };
    for (const Case& c : cases) {
        for (const bool onTheCanvas : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (onTheCanvas ? ", blended on the canvas" : ", SDL's fill"));
            DrawList list = shadedList(256, 128);
            // At scale 4 the 16 x 16 pictures are rasterised at 64 x 64, which fits none of these
            // quads. For a picture of one colour that makes no difference to the pixels, so it can
            // be filled all the same.
            addQuad(list, c.sprite, c.min, c.max, c.color, 4.0f);
            const Difference difference = exactlyAgainstTriangles(list, onTheCanvas);
            EXPECT_EQ(difference.pixels, 0) << "differ by up to " << difference.largest;
        }
    }
}

// The blend on the canvas against SDL's triangles for every shade under every alpha.
TEST(DrawListRendererTest, FillsBlendedOnTheCanvasMatchTheTrianglesAtEveryAlpha) {
    // Each column another shade of every channel, from black to white, under a flat colour.
    DrawList list = emptyList(256, 4, Color::black());
    for (int shade = 0; shade < 256; ++shade) {
        const float level = float(shade) / 255.0f;
        // Each quad is one pixel wide. Green runs against red and blue, so one column tests two
        // shades: column 51 has 51 in red and blue and 204 in green.
        addQuad(list, nullptr, {float(shade), 0}, {float(shade) + 1, 4}, {level, 1.0f - level, level, 1});
    }
    // Remembers how many commands make up the columns, so that each round can cut the list back to
    // them.
    const std::size_t under = list.commands.size();
    // The steps take alpha through 1, 4, 7 and so on to 253. The ends, 0 and 255, would be nothing
    // to draw and a solid fill, with no blending to compare.
    for (int alpha = 1; alpha < 255; alpha += 3) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        list.commands.resize(under);
        // Counts on addQuad adding one command of six vertices at a time. Commands and vertices
        // are cut back together, or the cover of the next round would be joined to leftovers of
        // the last.
        list.vertices.resize(under * 6);
        // The three channels differ, so each is blended towards its own value and a mix-up of
        // channels would show.
        addQuad(list, nullptr, {0, 0}, {256, 4}, {0.25f, 0.75f, 1.0f, float(alpha) / 255.0f});
        const Difference difference = exactlyAgainstTriangles(list, true);
        ASSERT_EQ(difference.pixels, 0) << "differ by up to " << difference.largest;
    }
}
