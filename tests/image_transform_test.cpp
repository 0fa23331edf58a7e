// PutImage with a transform on both builds: every code against a plain model
// of the turns and mirrors, what each code leaves in the two halves of the
// ScratchBuffer, transformed images clipped like any other, and transforms
// outside the limits drawing nothing and writing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/image_model.hpp"
#include "tests/support/scratch_buffer.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"
#include "tests/support/view_model.hpp"

namespace t3100test {
namespace {

constexpr uint16_t kSourceOffset = 0x1000;


// PutImage of `src` (poked into the host block) by `code`, with the output's
// rows and bytes per row as R and B, at (dx, dy) from the current position.
void putTransformed(Both& both, const BitImage& src, int code, int rows, int bytesPerRow, int dx, int dy) {
    both.poke(kSourceOffset, src.bytes);
    both.call("PutImage", {both.hostSeg(), kSourceOffset, word(rows), word(bytesPerRow), word(dx), word(dy),
                           word(src.width - 1), word(src.height - 1), word(code)});
}

std::string describe(int code, const BitImage& src) {
    return "code " + std::to_string(code) + " on a " + std::to_string(src.width) + " x " +
           std::to_string(src.height) + " source (W " + std::to_string(src.width - 1) + ", H " +
           std::to_string(src.height - 1) + ")";
}

// Words cleared in the first half before a turn, from (W + 9)(H + 9) kept to
// 16 bits.
int clearedBytes(const BitImage& src) {
    const uint32_t area = static_cast<uint32_t>((src.width + 8) * (src.height + 8)) & 0xFFFF;
    return static_cast<int>(((area / 8 + 1) / 2 + 1) * 2);
}

// The ScratchBuffer a transform should leave: the mirrored rows at the start
// of the second half for codes with bit 2 set, and for a turn the output at
// the start of the first half followed by zeros up to the cleared bound;
// everything else as filled.
std::vector<uint8_t> expectedScratch(const BitImage& src, int effect, const BitImage& out) {
    std::vector<uint8_t> v(kScratchBufferBytes);
    for (uint32_t i = 0; i < v.size(); ++i) v[i] = scratchPattern(i);
    if (effect >= 4) {
        const BitImage mirrored = transformModel(src, 6);
        std::copy(mirrored.bytes.begin(), mirrored.bytes.end(), v.begin() + kScratchHalfOffset);
    }
    if (effect != 6) {
        std::fill_n(v.begin(), clearedBytes(src), 0);
        std::copy(out.bytes.begin(), out.bytes.end(), v.begin());
    }
    return v;
}

std::string firstDifference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i])
            return "ScratchBuffer byte " + std::to_string(i) + ": want " + std::to_string(want[i]) + ", got " +
                   std::to_string(got[i]);
    return "";
}

struct Transforms : ::testing::Test {
    Both both;
    uint16_t seg = 0;
    void SetUp() override {
        openScreen(both, 4);
        seg = scratchSegment(both);
        ASSERT_NE(seg, 0);
        both.call("SetXorMode", {});
    }
};

// The low byte of the last word is the code: 0x103 is code 3.
const int kCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x10, 0x21, 0x43, 0x80, 0x81, 0x84, 0xC7,
                      0xFE, 0xFF, 0x103};
struct Size {
    int width, height;
};
// 1,016 columns: rows of 127 bytes, the widest a transform takes (source
// rows, and the output rows of a quarter turn or a half turn).
const Size kSizes[] = {{1, 1},   {8, 1},   {1, 8},  {10, 4},   {4, 10},
                       {9, 9},   {16, 2},  {21, 14}, {32, 32}, {41, 6},
                       {1016, 4}, {4, 1016}};

TEST_F(Transforms, EveryCodeTurnsAndMirrorsLikeTheModelAndUsesItsHalfOfTheScratchBuffer) {
    uint32_t seed = 100;
    for (const Size& size : kSizes)
        for (int code : kCodes) {
            const BitImage src = noiseImage(size.width, size.height, ++seed);
            SCOPED_TRACE(describe(code, src));
            const int effect = effectOf(code);
            const BitImage out = transformModel(src, effect);
            putNoise(both, ++seed);
            fillScratch(both, seg);
            ScreenModel want = ScreenModel::of(both);
            modelPutImage(want, true, View{}, 21, 13, out.height, out.rowBytes(), out.bytes);

            both.call("MoveTo", {0, 0});
            putTransformed(both, src, code, out.height, out.rowBytes(), 21, 13);
            EXPECT_SCREEN_EQ(want, both);
            EXPECT_EQ(firstDifference(expectedScratch(src, effect, out), scratchBytes(both, seg)), "");
        }
}

// One source pixel, (0, 0) of a 10 x 4 source, and where each code puts it,
// worked out from the table by hand.
struct Corner {
    int code;
    int outX, outY;
};
const Corner kCorners[] = {{1, 0, 9}, {2, 9, 3}, {3, 3, 0}, {4, 9, 0}, {5, 0, 0}, {6, 0, 3}, {7, 3, 9}, {8, 9, 3}};

TEST_F(Transforms, TheTopLeftPixelOfA10x4SourceLandsWhereTheTableSays) {
    BitImage src = BitImage::blank(10, 4);
    src.set(0, 0);
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(describe(c.code, src));
        const bool swapped = swapsAxes(effectOf(c.code));
        both.call("ClearRect", {0, 0, 639, 399});
        ScreenModel want = ScreenModel::of(both);
        want.set(100 + c.outX, 50 + c.outY);
        both.call("MoveTo", {0, 0});
        putTransformed(both, src, c.code, swapped ? 10 : 4, swapped ? 1 : 2, 100, 50);
        EXPECT_SCREEN_EQ(want, both);
    }
}

// The cuts apply to the output, as the host describes it in R and B.
struct ClipCase {
    const char* what;
    View view;
    int code, width, height, x, y;
};
const ClipCase kClipCases[] = {
    {"quarter turn, cut at the left and the top", {0, 0, 639, 399, 20, 10, 1}, 1, 30, 20, -3, -2},
    {"diagonal mirror, cut at the right and the bottom", {0, 0, 300, 200, 0, 0, 1}, 5, 17, 40, 290, 190},
    {"mirror top to bottom at zoom 2, cut on all sides", {10, 10, 400, 300, 5, 5, 2}, 6, 300, 200, -30, -20},
};

TEST_F(Transforms, TransformedImagesAreClippedLikeAnyOther) {
    uint32_t seed = 7;
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(std::string(c.what) + ", " + describe(c.view));
        applyView(both, c.view);
        const BitImage src = noiseImage(c.width, c.height, ++seed);
        const BitImage out = transformModel(src, effectOf(c.code));
        putNoise(both, ++seed);
        ScreenModel want = ScreenModel::of(both);
        modelPutImage(want, true, c.view, c.x, c.y, out.height, out.rowBytes(), out.bytes);
        both.call("MoveTo", {0, 0});
        putTransformed(both, src, c.code, out.height, out.rowBytes(), c.x, c.y);
        EXPECT_SCREEN_EQ(want, both);
    }
}

// The largest turn the limits allow: (W + 9)(H + 9) = 65,527 clears exactly
// the 4,096 words of the first half.
TEST_F(Transforms, TheLargestTurnFillsTheFirstHalfExactly) {
    const BitImage src = noiseImage(245, 251, 5);
    ASSERT_EQ(clearedBytes(src), 0x2000);
    const BitImage out = transformModel(src, 1);
    putNoise(both, 6);
    fillScratch(both, seg);
    ScreenModel want = ScreenModel::of(both);
    modelPutImage(want, true, View{}, 0, 0, out.height, out.rowBytes(), out.bytes);
    both.call("MoveTo", {0, 0});
    putTransformed(both, src, 1, out.height, out.rowBytes(), 0, 0);
    EXPECT_SCREEN_EQ(want, both);
    EXPECT_EQ(firstDifference(expectedScratch(src, 1, out), scratchBytes(both, seg)), "");
}

TEST_F(Transforms, TheLargestMirrorFillsTheSecondHalfExactly) {
    const BitImage src = noiseImage(128, 512, 5);  // 16 bytes x 512 rows
    const BitImage out = transformModel(src, 6);
    putNoise(both, 6);
    fillScratch(both, seg);
    ScreenModel want = ScreenModel::of(both);
    modelPutImage(want, true, View{}, 0, 0, out.height, out.rowBytes(), out.bytes);
    both.call("MoveTo", {0, 0});
    putTransformed(both, src, 6, out.height, out.rowBytes(), 0, 0);
    EXPECT_SCREEN_EQ(want, both);
    EXPECT_EQ(firstDifference(expectedScratch(src, 6, out), scratchBytes(both, seg)), "");
}

// A quarter turn writes its output rows and nothing past them: the bytes
// that lie just below the ScratchBuffer's offset 0 in its segment (where a
// row before row 0 would go) and just past the first half's end hold a
// pattern that must stay, for sources whose last byte holds 1 to 8 pixels.
TEST_F(Transforms, QuarterTurnsWriteNothingPastTheirRows) {
    uint32_t seed = 40;
    for (const int code : {1, 3}) {
        for (const Size size : {Size{10, 4}, Size{21, 14}, Size{41, 6}, Size{16, 9}, Size{7, 33}}) {
            const BitImage src = noiseImage(size.width, size.height, ++seed);
            SCOPED_TRACE(describe(code, src));
            const BitImage out = transformModel(src, effectOf(code));
            const uint32_t below = static_cast<uint32_t>(seg) * 16 + 0xFF00;  // offsets 0xFF00 .. 0xFFFF
            for (pc::Machine* m : {&both.native(), &both.image()})
                for (uint32_t i = 0; i < 0x100; ++i) m->memory().data()[below + i] = static_cast<uint8_t>(0xA5 ^ i);
            ASSERT_TRUE(both.compare("the pattern below the ScratchBuffer"));
            fillScratch(both, seg);
            both.call("MoveTo", {0, 0});
            putTransformed(both, src, code, out.height, out.rowBytes(), 0, 0);
            for (uint32_t i = 0; i < 0x100; ++i)
                ASSERT_EQ(both.image().memory().data()[below + i], static_cast<uint8_t>(0xA5 ^ i))
                    << "offset " << 0xFF00 + i << " of the ScratchBuffer's segment";
            EXPECT_EQ(firstDifference(expectedScratch(src, effectOf(code), out), scratchBytes(both, seg)), "");
        }
    }
}

// Quarter turns of bands of eight rows taken two source bytes at a time, and
// the bytes such a band leaves (none, a whole one, a part one, two), from
// even and odd source offsets and from sources that reach the end of their
// segment (whose last byte is 0xFFFF, or whose rows wrap past it, where a
// word read of a row's two bytes would leave the segment), each turned both
// ways and after the mirror.
struct TurnCase {
    int width, height;
    const char* bands;
};
const TurnCase kTurnCases[] = {
    {16, 8, "one pair a band, nothing after it"},
    {24, 16, "one pair and a whole byte"},
    {29, 8, "one pair and two bytes, the last a part one"},
    {33, 24, "two pairs and a one-pixel byte"},
    {40, 17, "two pairs and a whole byte, a short band of one row"},
    {17, 9, "one pair and a one-pixel byte, a short band of one row"},
    {8, 8, "no pair: one byte a row"},
    {64, 64, "four pairs a band, eight bands"},
    {1016, 8, "63 pairs and a whole byte"},
};

TEST_F(Transforms, QuarterTurnsOfEveryBandShapeFromAnySourcePlaceMatchTheModel) {
    uint32_t seed = 300;
    for (const TurnCase& c : kTurnCases) {
        const int bytes = (c.width - 1) / 8 + 1;
        const int total = bytes * c.height;
        const uint16_t places[] = {kSourceOffset, kSourceOffset + 1, static_cast<uint16_t>(0x10000 - total),
                                   static_cast<uint16_t>(0x10000 - total - 1),
                                   static_cast<uint16_t>(0xFFFF - 3 * bytes)};
        for (const uint16_t from : places) {
            for (const int code : {1, 3, 5, 7}) {
                const BitImage src = noiseImage(c.width, c.height, ++seed);
                SCOPED_TRACE(describe(code, src) + ", " + c.bands + ", from offset " + std::to_string(from));
                const int effect = effectOf(code);
                const BitImage out = transformModel(src, effect);
                putNoise(both, ++seed);
                fillScratch(both, seg);
                for (int i = 0; i < total; ++i)
                    both.poke(static_cast<uint16_t>(from + i), {src.bytes[static_cast<size_t>(i)]});
                ScreenModel want = ScreenModel::of(both);
                modelPutImage(want, true, View{}, 3, 5, out.height, out.rowBytes(), out.bytes);
                both.call("MoveTo", {0, 0});
                both.call("PutImage", {both.hostSeg(), from, word(out.height), word(out.rowBytes()), 3, 5,
                                       word(src.width - 1), word(src.height - 1), word(code)});
                EXPECT_SCREEN_EQ(want, both);
                EXPECT_EQ(firstDifference(expectedScratch(src, effect, out), scratchBytes(both, seg)), "");
            }
        }
    }
}

// Transforms outside the limits, and images rejected before the transform:
// nothing drawn, nothing written outside the frame buffer, the ScratchBuffer
// included.
struct BadTransform {
    const char* what;
    int code, width, height;
    int x, y;  // where the image is put, window 0..639 x 0..399
};
const BadTransform kBadTransforms[] = {
    {"source rows of 128 bytes", 1, 1017, 4, 0, 0},
    {"output rows of 128 bytes", 3, 4, 1017, 0, 0},
    {"(W + 9)(H + 9) of 69,696", 2, 256, 256, 0, 0},
    {"(W + 9)(H + 9) of 65,535: 4,097 words to clear", 1, 247, 249, 0, 0},
    {"a mirrored copy of 8,208 bytes", 6, 128, 513, 0, 0},
    {"a mirrored copy of 8,208 bytes before a turn", 7, 128, 513, 0, 0},
    {"rejected: right of the window", 1, 10, 4, 640, 0},
    {"rejected: every row cut", 2, 10, 4, 0, -4},
    {"rejected: every byte cut", 4, 10, 4, -16, 0},
};

TEST_F(Transforms, OutsideTheLimitsNothingIsDrawnAndNothingWritten) {
    for (const BadTransform& c : kBadTransforms) {
        const BitImage src = noiseImage(c.width, c.height, 9);
        SCOPED_TRACE(std::string(c.what) + ": " + describe(c.code, src));
        const int effect = effectOf(c.code);
        const int rows = swapsAxes(effect) ? c.width : c.height;
        const int bytes = ((swapsAxes(effect) ? c.height : c.width) - 1) / 8 + 1;
        putNoise(both, 10);
        fillScratch(both, seg);
        both.poke(kSourceOffset, src.bytes);
        const ScreenModel before = ScreenModel::of(both);
        const std::vector<uint8_t> memory = memoryOutsideFrameBuffer(both);
        both.call("MoveTo", {0, 0});
        putTransformed(both, src, c.code, rows, bytes, c.x, c.y);
        EXPECT_SCREEN_EQ(before, both);
        EXPECT_TRUE(memory == memoryOutsideFrameBuffer(both)) << "wrote outside the frame buffer";
    }
}

TEST_F(Transforms, WithNoScratchBufferNothingIsDrawnAndNothingWritten) {
    both.call("CloseDisplay", {});
    ASSERT_EQ(scratchSegment(both), 0);
    for (int code : {1, 2, 6}) {
        const BitImage src = noiseImage(10, 4, 3);
        SCOPED_TRACE(describe(code, src));
        both.poke(kSourceOffset, src.bytes);
        putNoise(both, 4);
        const ScreenModel before = ScreenModel::of(both);
        const std::vector<uint8_t> memory = memoryOutsideFrameBuffer(both);
        both.call("MoveTo", {0, 0});
        putTransformed(both, src, code, 4, 2, 8, 8);
        EXPECT_SCREEN_EQ(before, both);
        EXPECT_TRUE(memory == memoryOutsideFrameBuffer(both)) << "wrote outside the frame buffer";
    }
}

// A source in the ScratchBuffer itself, where the turn clears and writes:
// both builds read each source byte as the turn has left it by then (rows
// from the top, each row's pixels left to right), the image by its
// pixel-by-pixel turn for any source whose segment reaches the first half.
// Sources at and past the second half, and in segments that reach the first
// half from below and from within it, for every kind of turn.
TEST_F(Transforms, TurnsOfASourceInTheScratchBufferAgreeOnBothBuilds) {
    struct Place {
        int segFromScratch;
        uint16_t offset;
    };
    const Place places[] = {{0, 0x0000},   {0, 0x0001},     {0, 0x0010},  {0, 0x0100}, {0, 0x0400},
                            {0, 0x1F00},   {0, 0x2000},     {0, 0x2001},  {0, 0x3000}, {-0x100, 0x1000},
                            {-0xFFF, 0xFFF0}, {0x1F0, 0x0000}, {0x10, 0x0003}};
    const Size sizes[] = {{8, 8}, {16, 8}, {24, 16}, {29, 8}, {64, 64}, {33, 24}, {9, 9}, {41, 6}};
    uint32_t seed = 900;
    for (const Place& place : places)
        for (const Size& size : sizes)
            for (const int code : {1, 2, 3, 5, 6, 7, 8}) {
                const uint16_t from = place.offset;
                const auto srcSeg = static_cast<uint16_t>(seg + place.segFromScratch);
                SCOPED_TRACE("source at the ScratchBuffer's segment " + std::to_string(place.segFromScratch) +
                             " paragraphs, offset " + std::to_string(from) + ", " + std::to_string(size.width) +
                             " x " + std::to_string(size.height) + ", code " + std::to_string(code));
                fillScratch(both, seg);
                const BitImage src = noiseImage(size.width, size.height, ++seed);
                const BitImage out = transformModel(src, effectOf(code));
                putNoise(both, ++seed);
                both.call("MoveTo", {0, 0});
                both.call("PutImage", {srcSeg, from, word(out.height), word(out.rowBytes()), 3, 5,
                                       word(src.width - 1), word(src.height - 1), word(code)});
                ASSERT_TRUE(both.compare("after the turn"));
            }
}

}  // namespace
}  // namespace t3100test
