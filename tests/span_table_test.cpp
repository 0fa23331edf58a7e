// The SpanTable on both builds, seen through the two shapes that use it: the
// rows it covers and resets in the ScratchBuffer, the empty row, what each
// fill draws of rows that leave the window's columns, the rows at other
// zooms, bands beyond 4096 rows, and calls it cannot serve.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/span_reference.hpp"

namespace t3100test {
namespace {

class SpanTableTest : public SpanShapeTest {
protected:
    // Empty when exactly the first `rows` rows of the buffer were written.
    std::string writtenRows(int rows) {
        const std::vector<uint8_t> now = scratchBytes(both, scratch);
        for (int i = 4 * rows; i < kScratchBufferBytes; ++i)
            if (now[static_cast<size_t>(i)] != scratchPattern(static_cast<uint32_t>(i)))
                return "byte " + std::to_string(i) + " written";
        for (int i = 0; i < rows; ++i) {
            const auto row = tableRow(both, scratch, i);
            const uint32_t o = static_cast<uint32_t>(4 * i);
            if (row.first == static_cast<int16_t>(scratchPattern(o) | (scratchPattern(o + 1) << 8)))
                return "row " + std::to_string(i) + " not written";
        }
        return "";
    }
};

TEST_F(SpanTableTest, RowLimitFollowsTheScreensLastRow) {
    struct Case {
        View view;
        int limit;
        WideLineCall line;  // sloped, width 1, filled: no outline, no caps
        ArcCall arc;        // crosses the row limit
    };
    const Case cases[] = {
        // Rows 50 .. 99 would fall below screen row 399.
        {{0, 0, 639, 99, 0, 350, 1}, 49, {10, 30, 100, 80, 1, 1}, {300, 45, 340, 40, 340, 60, 10, 5}},
        {{0, 100, 639, 600, 0, 0, 1}, 499, {10, 450, 100, 550, 1, 1}, {300, 495, 340, 480, 340, 520, 10, 5}},
        {{0, 0, 639, 399, 0, 0, 1}, 399, {10, 350, 100, 450, 1, 1}, {300, 395, 340, 380, 340, 420, 10, 5}},
    };
    open(cases[0].view);
    for (const Case& c : cases) {
        SCOPED_TRACE("window rows " + std::to_string(c.view.yMin) + ".." + std::to_string(c.view.yMax) +
                     ", origin y " + std::to_string(c.view.originY));
        setView(c.view);
        ASSERT_EQ(spanRowLimit(c.view), c.limit);
        const int rows = c.limit - c.view.yMin + 1;
        fillScratch(both, scratch);
        expectLikeModel(c.line, false);
        EXPECT_EQ(writtenRows(rows), "") << "line";
        // A point on the limit row is recorded, one on the next is not.
        fillScratch(both, scratch);
        const DrawModel d = expectLikeModel(c.arc, false);
        EXPECT_EQ(writtenRows(rows), "") << "arc";
        const auto lastRow = tableRow(both, scratch, rows - 1);
        EXPECT_LE(lastRow.first, lastRow.second) << "the limit row holds points";
        EXPECT_EQ(d.curY, c.limit) << "the last row drawn is the limit row";
    }
}

// The runs of rows that leave the window's columns: the direct fill clips
// them to the screen's columns, the fill through DrawLine to the window's.
TEST_F(SpanTableTest, RowsReachingBeyondTheWindowsColumns) {
    open({0, 0, 299, 399, 0, 0, 1});
    expectLikeModel(WideLineCall{240, 100, 360, 110, 3, 1}, false);
    // Row 104 runs 271 .. 306 and is drawn past the window's right side;
    // row 109 (331 .. 360) lies wholly right of it and is not drawn.
    for (int x = 271; x <= 306; ++x) EXPECT_TRUE(both.pixel(x, 104)) << "column " << x;
    EXPECT_FALSE(both.pixel(307, 104));
    EXPECT_FALSE(both.pixel(350, 109));
    expectLikeModel(ArcCall{250, 200, 300, 150, 300, 250, 80, 30}, false);
    for (int y = 0; y < 400; ++y) EXPECT_FALSE(both.pixel(300, y)) << "DrawLine clips at the window, row " << y;

    // Left side, with the window at screen column 101.
    setView({101, 0, 400, 399, 101, 0, 1});
    expectLikeModel(WideLineCall{60, 200, 160, 180, 5, 1}, false);
    // Row 194 runs 78 .. 102, row 199 (60 .. 77) lies wholly left of the window.
    for (int x = 78; x <= 102; ++x) EXPECT_TRUE(both.pixel(x, 194)) << "column " << x;
    EXPECT_FALSE(both.pixel(77, 194));
    EXPECT_FALSE(both.pixel(65, 199));
    // A left-side piece whose centre row runs from winXMin - 10 to winXMin + 2.
    expectLikeModel(ArcCall{104, 50, 100, 40, 100, 60, 1, 13}, false);
    EXPECT_EQ(tableRow(both, scratch, 50), std::make_pair(91, 103));
    for (int x = 0; x < 640; ++x) EXPECT_EQ(both.pixel(x, 50), x >= 101 && x <= 103) << "column " << x;

    // Rows whose points all lie right of the window keep the empty left.
    setView({0, 0, 99, 99, 200, 100, 1});
    expectLikeModel(ArcCall{90, 50, 95, 20, 95, 80, 20, 5}, false);
    EXPECT_EQ(tableRow(both, scratch, 50), std::make_pair(101, 114));
    EXPECT_EQ(tableRow(both, scratch, 0), std::make_pair(101, -2)) << "an untouched row";
}

// Empty rows stay outside a window at the end of the 16-bit range.
TEST_F(SpanTableTest, EmptyRowsAtTheSixteenBitEdges) {
    open({-32768, 0, -32129, 399, 0, 0, 1});
    expectLikeModel(WideLineCall{-32700, 100, -32200, 180, 21, 1}, false);
    EXPECT_EQ(tableRow(both, scratch, 0), std::make_pair(-32127, -32768));
    expectLikeModel(ArcCall{-32500, 200, -32400, 100, -32400, 300, 50, 40}, true);
    expectLikeModel(ArcCall{-32600, 200, -32700, 100, -32700, 300, 50, 40}, false);
    setView({32128, 0, 32767, 399, 0, 0, 1});
    expectLikeModel(WideLineCall{32200, 100, 32700, 180, 21, 1}, true);
    EXPECT_EQ(tableRow(both, scratch, 0), std::make_pair(32767, 32126));
    expectLikeModel(ArcCall{32500, 200, 32600, 100, 32600, 300, 100, 20}, false);
    // Columns -32768 .. 32767: the empty row (32767, -32768) reaches into
    // the window, so every row of the band is drawn, also those the shape
    // never reached. Through DrawLine, with the origin at column 1, such a
    // row lands on screen columns 1 and 0; the direct fill leaves it off the
    // screen.
    setView({-32768, 0, 32767, 399, 1, 0, 1});
    clearScreen(both);
    drawArc(ArcCall{-32700, 200, -32690, 150, -32690, 250, 20, 5});
    EXPECT_EQ(tableRow(both, scratch, 0), std::make_pair(32767, -32768));
    for (const int y : {0, 10, 399})
        for (int x = 0; x < 640; ++x) EXPECT_EQ(both.pixel(x, y), x <= 1) << "arc, untouched row " << y << ", column " << x;
    clearScreen(both);
    drawWide(WideLineCall{-32740, 100, -32700, 120, 5, 1});
    EXPECT_TRUE(both.pixel(50, 110));
    for (int x = 0; x < 640; ++x) EXPECT_FALSE(both.pixel(x, 10)) << "wide line, untouched row 10, column " << x;
}

// Away from zoom 1 the table covers every window row.
TEST_F(SpanTableTest, OtherZoomsCoverTheWholeWindow) {
    open({0, 0, 1279, 799, 0, 0, 2});
    fillScratch(both, scratch);
    expectLikeModel(WideLineCall{100, 600, 1000, 790, 21, 1}, false);
    EXPECT_EQ(writtenRows(800), "");
    fillScratch(both, scratch);
    expectLikeModel(ArcCall{640, 700, 800, 650, 800, 790, 100, 30}, false);
    EXPECT_EQ(writtenRows(800), "");
}

// Windows of more than 4096 rows: the table takes them in bands, and a
// screen row whose world rows straddle two bands is still one run.
TEST_F(SpanTableTest, BandsBeyond4096Rows) {
    open({0, 0, 7679, 4799, 0, 0, 12});
    const WideLineCall lines[] = {
        {1000, 3900, 3000, 4400, 121, 1},
        {7000, 100, 500, 4700, 301, 1},
        {200, 4500, 7400, 4000, 61, 1},
    };
    for (const WideLineCall& c : lines) {
        expectLikeModel(c, false);
        const PixelSet body = screenPixels(both);
        EXPECT_FALSE(body.empty());
        expectLikeModel(c, true);
        EXPECT_EQ(screenDifference(both, body), "") << c.describe() << ": XOR once is OR once";
    }
    // The buffer holds the last band: world rows 4096 .. 4799.
    DrawModel d{view};
    SpanModel t(view);
    modelWideLine(lines[0], d, &t);
    clearScreen(both);
    drawWide(lines[0]);
    for (int i = 0; i < 4800 - 4096; ++i)
        ASSERT_EQ(tableRow(both, scratch, i), t.row(4096 + i)) << "row " << 4096 + i;
    for (bool xorMode : {false, true}) {
        expectLikeModel(ArcCall{3000, 4096, 3400, 3900, 3400, 4300, 300, 101}, xorMode);
        expectLikeModel(ArcCall{3800, 2400, 100, 100, 100, 4700, 2000, 300}, xorMode);
    }
}

// With the origin far above the screen (outside the limits) the table needs
// more than 4096 rows at zoom 1; the rows that land on the screen are drawn
// and nothing else is written.
TEST_F(SpanTableTest, MoreThan4096RowsAtZoomOne) {
    open({0, 0, 639, 9999, 0, -5000, 1});
    ASSERT_EQ(spanRowLimit(view), 5399);
    const std::vector<uint8_t> outside = memoryOutsideDrawingAreas(both, scratch);
    expectLikeModel(WideLineCall{100, 5100, 500, 5200, 31, 1}, false);
    EXPECT_NE(screenDifference(both, {}), "");
    expectLikeModel(WideLineCall{100, 4900, 500, 5100, 31, 1}, true);
    expectLikeModel(ArcCall{300, 5200, 400, 5100, 400, 5300, 50, 60}, false);
    clearScreen(both);
    drawWide({100, 4000, 500, 4100, 31, 1});  // above the screen
    EXPECT_EQ(screenDifference(both, {}), "");
    EXPECT_TRUE(memoryOutsideDrawingAreas(both, scratch) == outside);
}

// A zoom other than 1 with no ZoomTable held, or a zoom of 0, leaves the
// shapes undrawn.
TEST_F(SpanTableTest, NoUsableZoomTableDrawsNothing) {
    openScreen(both, 1);  // no ZoomTable for a maximum zoom of 1
    ASSERT_FALSE(HasFatalFailure());
    scratch = scratchSegment(both);
    for (int z : {2, 0}) {
        both.call("SetZoom", {word(z)});
        const std::vector<uint8_t> outside = memoryOutsideDrawingAreas(both, scratch);
        clearScreen(both);
        drawWide({100, 100, 300, 160, 21, 1});
        drawArc({300, 200, 400, 150, 400, 250, 40, 21});
        EXPECT_EQ(screenDifference(both, {}), "") << "zoom " << z;
        EXPECT_TRUE(memoryOutsideDrawingAreas(both, scratch) == outside) << "zoom " << z;
    }
}

}  // namespace
}  // namespace t3100test
