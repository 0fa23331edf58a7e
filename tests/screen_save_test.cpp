// SaveRect, RestoreRect and CopyRows on both builds: which screen bytes go
// into the ScratchBuffer and back, the one pending save, the row copy with
// its descriptor and the zero rows past the screen's bottom, and calls
// outside the limits writing nothing they must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/scratch_buffer.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"

namespace t3100test {
namespace {

constexpr uint16_t kDescriptorOffset = 0x40;
constexpr int kRowBytes = 80;
constexpr int kMaxCopyRows = kScratchBufferBytes / kRowBytes;  // 204

uint16_t w(int v) { return static_cast<uint16_t>(v); }

void saveRect(Both& both, int x1, int y1, int x2, int y2) { both.call("SaveRect", {w(x1), w(y1), w(x2), w(y2)}); }
void restoreRect(Both& both) { both.call("RestoreRect", {}); }

struct Descriptor {
    uint16_t off, seg, bytesPerRow;
};
Descriptor copyRows(Both& both, int firstRow, int rowCount) {
    for (uint16_t i = 0; i < 3; ++i) both.pokeWord(static_cast<uint16_t>(kDescriptorOffset + 2 * i), 0xEEEE);
    both.call("CopyRows", {w(firstRow), w(rowCount), both.hostSeg(), kDescriptorOffset});
    return {both.hostWord(kDescriptorOffset), both.hostWord(kDescriptorOffset + 2),
            both.hostWord(kDescriptorOffset + 4)};
}

// The screen bytes of an area: every byte from the one holding x1 to the one
// holding x2, rows y1 .. y2, row after row.
std::vector<uint8_t> areaBytes(const ScreenModel& m, int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> v;
    for (int y = y1; y <= y2; ++y)
        for (int b = x1 / 8; b <= x2 / 8; ++b) v.push_back(m.bytes[ScreenModel::offset(8 * b, y)]);
    return v;
}

// The ScratchBuffer as it should be: `front` from offset 0, the fill pattern
// after it.
std::vector<uint8_t> scratchWith(const std::vector<uint8_t>& front) {
    std::vector<uint8_t> v(kScratchBufferBytes);
    for (uint32_t i = 0; i < v.size(); ++i) v[i] = i < front.size() ? front[i] : scratchPattern(i);
    return v;
}

// "" when equal, else the first differing offset and how many differ.
std::string bytesDifference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    if (want.size() != got.size()) return "sizes differ";
    int count = 0;
    size_t first = 0;
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i] && count++ == 0) first = i;
    if (count == 0) return "";
    return std::to_string(count) + " byte(s) differ, first at " + std::to_string(first) + ": want " +
           std::to_string(want[first]) + ", got " + std::to_string(got[first]);
}

struct Screen : ::testing::Test {
    Both both;
    uint16_t seg = 0;
    void SetUp() override {
        openScreen(both);
        seg = scratchSegment(both);
        ASSERT_NE(seg, 0);
        putNoise(both, 1);
        fillScratch(both, seg);
    }
};

struct SaveCase {
    const char* what;
    int x1, y1, x2, y2;
    int widthBytes, rows;  // what the save holds
    bool restoreInXorMode;
};
const SaveCase kSaveCases[] = {
    {"pixels 3..20 of rows 10..12: 3 bytes each, 9 bytes", 3, 10, 20, 12, 3, 3, false},
    {"pixels 8..15 of row 0: one byte", 8, 0, 15, 0, 1, 1, false},
    {"rows 3 and 4, across the step from bank 3 to bank 0", 7, 3, 8, 4, 2, 2, false},
    {"the last byte of the screen", 639, 399, 639, 399, 1, 1, false},
    {"204 whole rows down to the bottom, 16,320 bytes", 0, 196, 639, 399, 80, 204, false},
    {"the whole ScratchBuffer: 64 bytes of 256 rows", 0, 100, 511, 355, 64, 256, false},
    {"restored in XOR mode, still a plain copy", 100, 200, 300, 260, 26, 61, true},
};

TEST_F(Screen, SaveRectCopiesTheAreasBytesAndRestoreRectPutsThemBackOnce) {
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(std::string("SaveRect(") + std::to_string(c.x1) + ", " + std::to_string(c.y1) + ", " +
                     std::to_string(c.x2) + ", " + std::to_string(c.y2) + "): " + c.what);
        putNoise(both, 7);
        fillScratch(both, seg);
        const ScreenModel before = ScreenModel::of(both);
        const std::vector<uint8_t> saved = areaBytes(before, c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(saved.size(), static_cast<size_t>(c.widthBytes * c.rows));

        saveRect(both, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(bytesDifference(scratchWith(saved), scratchBytes(both, seg)), "") << "the saved bytes";
        EXPECT_SCREEN_EQ(before, both) << "SaveRect only reads the screen";

        putNoise(both, 8);
        ScreenModel want = ScreenModel::of(both);
        size_t i = 0;
        for (int y = c.y1; y <= c.y2; ++y)
            for (int b = c.x1 / 8; b <= c.x2 / 8; ++b) want.bytes[ScreenModel::offset(8 * b, y)] = saved[i++];
        if (c.restoreInXorMode) both.call("SetXorMode", {});
        restoreRect(both);
        EXPECT_SCREEN_EQ(want, both) << "the first RestoreRect";

        putNoise(both, 9);
        const ScreenModel untouched = ScreenModel::of(both);
        restoreRect(both);
        EXPECT_SCREEN_EQ(untouched, both) << "the second RestoreRect does nothing";
        both.call("SetOrMode", {});
    }
}

// Saves of one to nine rows from each bank, at odd and even widths: the rows
// go four a loop turn, one a bank, so these are runs that end before bank 3
// (one turn entered late), whole turns from every bank, and whole turns with
// one to three rows after them.
TEST_F(Screen, SavesOfEveryFewRowsFromEveryBankAtOddAndEvenWidths) {
    const int spans[][2] = {{8, 15}, {8, 23}, {3, 20}, {96, 295}, {0, 639}};
    for (int y1 = 100; y1 < 104; ++y1)
        for (int rows = 1; rows <= 9; ++rows)
            for (const auto& [x1, x2] : spans) {
                const int y2 = y1 + rows - 1;
                SCOPED_TRACE(std::string("SaveRect(") + std::to_string(x1) + ", " + std::to_string(y1) + ", " +
                             std::to_string(x2) + ", " + std::to_string(y2) + ")");
                putNoise(both, static_cast<uint32_t>(y1 * 100 + rows));
                fillScratch(both, seg);
                const ScreenModel before = ScreenModel::of(both);
                const std::vector<uint8_t> saved = areaBytes(before, x1, y1, x2, y2);
                saveRect(both, x1, y1, x2, y2);
                EXPECT_EQ(bytesDifference(scratchWith(saved), scratchBytes(both, seg)), "") << "the saved bytes";
                putNoise(both, static_cast<uint32_t>(y1 * 100 + rows + 50));
                ScreenModel want = ScreenModel::of(both);
                size_t i = 0;
                for (int y = y1; y <= y2; ++y)
                    for (int b = x1 / 8; b <= x2 / 8; ++b) want.bytes[ScreenModel::offset(8 * b, y)] = saved[i++];
                restoreRect(both);
                EXPECT_SCREEN_EQ(want, both) << "restored";
            }
}

TEST(ScreenSave, RestoreRectWithNoSaveSinceLoadingDoesNothing) {
    Both both;
    openScreen(both);
    const uint16_t seg = scratchSegment(both);
    putNoise(both, 3);
    fillScratch(both, seg);
    const ScreenModel before = ScreenModel::of(both);
    const std::vector<uint8_t> memory = memoryOutsideFrameBuffer(both);
    restoreRect(both);
    EXPECT_SCREEN_EQ(before, both);
    EXPECT_TRUE(memory == memoryOutsideFrameBuffer(both)) << "RestoreRect wrote outside the frame buffer";
}

TEST_F(Screen, RestoreRectAfterCopyRowsPutsTheCopiedRowBytesIntoTheSavedPlace) {
    saveRect(both, 16, 50, 39, 53);  // bytes 2..4 of rows 50..53: 12 bytes
    copyRows(both, 200, 1);
    const ScreenModel before = ScreenModel::of(both);
    ScreenModel want = before;
    int i = 0;
    for (int y = 50; y <= 53; ++y)
        for (int b = 2; b <= 4; ++b, ++i) want.bytes[ScreenModel::offset(8 * b, y)] = before.bytes[ScreenModel::offset(8 * i, 200)];
    restoreRect(both);
    EXPECT_SCREEN_EQ(want, both);
}

struct CopyCase {
    const char* what;
    int firstRow, rowCount;
};
const CopyCase kCopyCases[] = {
    {"rows 390..399 and 10 rows past the bottom", 390, 20},
    {"row 0 alone", 0, 1},
    {"the last row alone", 399, 1},
    {"rows across every bank", 101, 7},
    {"204 rows, the most the buffer holds", 0, 204},
    {"204 rows from row 300: 100 rows then 104 zero rows", 300, 204},
    // Outside the limits: only what fits the buffer, rows past the screen
    // as zeros, nothing for no rows.
    {"205 rows: the 204 that fit", 10, 205},
    {"0xFFFF rows: the 204 that fit", 250, 0xFFFF},
    {"a first row past the screen: zero rows", 400, 5},
    {"a first row of 0xFFFF: zero rows", 0xFFFF, 3},
    {"no rows", 17, 0},
};

TEST_F(Screen, CopyRowsFillsTheDescriptorAndTheRowsWithZerosPastTheBottom) {
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(std::string("CopyRows(") + std::to_string(c.firstRow) + ", " + std::to_string(c.rowCount) +
                     "): " + c.what);
        fillScratch(both, seg);
        const ScreenModel before = ScreenModel::of(both);
        std::vector<uint8_t> rows;
        for (int r = 0; r < std::min(c.rowCount, kMaxCopyRows); ++r)
            for (int b = 0; b < kRowBytes; ++b) {
                const int y = c.firstRow + r;
                rows.push_back(y <= 399 ? before.bytes[ScreenModel::offset(8 * b, y)] : 0);
            }
        const Descriptor d = copyRows(both, c.firstRow, c.rowCount);
        EXPECT_EQ(d.off, 0);
        EXPECT_EQ(d.seg, seg);
        EXPECT_EQ(d.bytesPerRow, 80);
        EXPECT_EQ(bytesDifference(scratchWith(rows), scratchBytes(both, seg)), "") << "the rows in the buffer";
        EXPECT_SCREEN_EQ(before, both) << "CopyRows only reads the screen";
    }
}

TEST_F(Screen, CopyRowsFrom390Leaves800RowBytesAnd800Zeros) {
    const ScreenModel before = ScreenModel::of(both);
    copyRows(both, 390, 20);
    const std::vector<uint8_t> got = scratchBytes(both, seg);
    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(got[i], before.bytes[ScreenModel::offset(8 * (i % 80), 390 + i / 80)]) << "byte " << i;
    for (int i = 800; i < 1600; ++i) ASSERT_EQ(got[i], 0) << "byte " << i;
    EXPECT_EQ(got[1600], scratchPattern(1600)) << "the byte after the 20 rows";
}

// Saves that cannot be made: nothing is written, and the save made before
// them is no longer pending.
struct BadSave {
    const char* what;
    int x1, y1, x2, y2;
};
const BadSave kBadSaves[] = {
    {"205 whole rows: 16,400 bytes, more than the buffer", 0, 0, 639, 204},
    {"x1 > x2", 20, 10, 3, 12},
    {"y1 > y2", 3, 12, 20, 10},
    {"x1 left of the screen", -1, 0, 7, 0},
    {"x2 right of the screen", 600, 0, 640, 0},
    {"y1 above the screen", 0, -5, 7, 3},
    {"y2 below the screen", 0, 399, 7, 400},
    {"far outside", 30000, 30000, 32767, 32767},
};

TEST_F(Screen, SaveRectOutsideTheLimitsWritesNothingAndDropsThePendingSave) {
    uint32_t seed = 20;
    for (const BadSave& c : kBadSaves) {
        SCOPED_TRACE(std::string("SaveRect(") + std::to_string(c.x1) + ", " + std::to_string(c.y1) + ", " +
                     std::to_string(c.x2) + ", " + std::to_string(c.y2) + "): " + c.what);
        fillScratch(both, seg);
        saveRect(both, 0, 0, 15, 1);
        const std::vector<uint8_t> scratch = scratchBytes(both, seg);
        const std::vector<uint8_t> memory = memoryOutsideFrameBuffer(both);
        const ScreenModel before = ScreenModel::of(both);
        saveRect(both, c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(memory == memoryOutsideFrameBuffer(both)) << "wrote outside the frame buffer";
        EXPECT_EQ(bytesDifference(scratch, scratchBytes(both, seg)), "");
        putNoise(both, ++seed);
        const ScreenModel noise = ScreenModel::of(both);
        restoreRect(both);
        EXPECT_SCREEN_EQ(noise, both) << "RestoreRect after it does nothing";
        EXPECT_NE(areaBytes(before, 0, 0, 15, 1), areaBytes(noise, 0, 0, 15, 1)) << "a restore would show";
    }
}

TEST(ScreenSave, WithNoScratchBufferNothingButTheDescriptorIsWritten) {
    Both both;  // loaded, never opened
    putNoise(both, 5);
    const ScreenModel screen = ScreenModel::of(both);
    std::vector<uint8_t> memory = memoryOutsideFrameBuffer(both);
    saveRect(both, 3, 10, 20, 12);
    restoreRect(both);
    const Descriptor d = copyRows(both, 0, 5);
    EXPECT_EQ(d.off, 0);
    EXPECT_EQ(d.seg, 0) << "no buffer: 0:0";
    EXPECT_EQ(d.bytesPerRow, 80);
    const uint32_t desc = pc::linear(both.hostSeg(), kDescriptorOffset);
    ASSERT_LT(desc + 6, kFrameBufferBase);  // indexes the part below the frame buffer
    for (uint32_t i = 0; i < 6; ++i) memory[desc + i] = both.native().memory().read8(desc + i);
    EXPECT_TRUE(memory == memoryOutsideFrameBuffer(both)) << "wrote outside the frame buffer and the descriptor";
    EXPECT_SCREEN_EQ(screen, both);
}

TEST(ScreenSave, RestoreRectAfterTheDisplayIsClosedWritesNothing) {
    Both both;
    openScreen(both);
    putNoise(both, 5);
    saveRect(both, 0, 0, 639, 99);
    both.call("CloseDisplay", {});
    putNoise(both, 6);
    const ScreenModel screen = ScreenModel::of(both);
    const std::vector<uint8_t> memory = memoryOutsideFrameBuffer(both);
    restoreRect(both);
    EXPECT_SCREEN_EQ(screen, both);
    EXPECT_TRUE(memory == memoryOutsideFrameBuffer(both));
    // The save is used up: a new buffer after a fresh open restores nothing.
    openScreen(both);
    putNoise(both, 7);
    const ScreenModel reopened = ScreenModel::of(both);
    restoreRect(both);
    EXPECT_SCREEN_EQ(reopened, both);
}

}  // namespace
}  // namespace t3100test
