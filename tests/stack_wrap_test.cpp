// Far-pointer arguments where the host's argument list wraps at offset 0xFFFF
// of its stack segment (SS:SP a few bytes above the segment's start): every
// entry that takes a far pointer, with each of its pointers split across the
// wrap (offset word at 0xFFFE, segment word at 0x0000) and at the other
// placements, on both builds. An entry that loads such a pointer as one
// doubleword gets a wrong segment on a 386-class CPU and faults on an 80286.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "tests/support/differential.hpp"

namespace t3100test {
namespace {

// Where the host keeps the pointers' targets in its block.
constexpr uint16_t kHandshake = 0x0040, kScratchSegOut = 0x0010, kStatus = 0x0012, kMaxX = 0x0014, kMaxY = 0x0016,
                   kDescriptor = 0x0018, kCounted = 0x0200, kZero = 0x0300, kPoints = 0x0400, kBits = 0x0500;

struct Case {
    const char* op;
    // The call's words for the host block at `h`.
    std::function<std::vector<uint16_t>(uint16_t h)> words;
};

std::vector<Case> cases() {
    return {
        {"OpenDisplay", [](uint16_t h) { return std::vector<uint16_t>{h, kScratchSegOut, 2, h, kStatus}; }},
        {"OpenTables", [](uint16_t h) { return std::vector<uint16_t>{h, kScratchSegOut, 3, h, kStatus}; }},
        {"GetScreenExtents", [](uint16_t h) { return std::vector<uint16_t>{h, kMaxX, h, kMaxY}; }},
        {"PlotPointList", [](uint16_t h) { return std::vector<uint16_t>{3, h, kPoints}; }},
        {"PutImage", [](uint16_t h) { return std::vector<uint16_t>{h, kBits, 2, 2, 40, 50, 15, 3, 1}; }},
        {"DrawTextZ", [](uint16_t h) { return std::vector<uint16_t>{20, h, kZero, 100, 100}; }},
        {"DrawTextZRel", [](uint16_t h) { return std::vector<uint16_t>{20, h, kZero, 0, 12}; }},
        {"DrawScaledTextZ", [](uint16_t h) { return std::vector<uint16_t>{20, h, kZero, 100, 200, 2}; }},
        {"DrawScaledTextZRel", [](uint16_t h) { return std::vector<uint16_t>{20, h, kZero, 0, 30, 1}; }},
        {"DrawText", [](uint16_t h) { return std::vector<uint16_t>{h, kCounted, 300, 100}; }},
        {"DrawTextRel", [](uint16_t h) { return std::vector<uint16_t>{h, kCounted, 0, 12}; }},
        {"DrawScaledText", [](uint16_t h) { return std::vector<uint16_t>{h, kCounted, 300, 200, 2}; }},
        {"DrawScaledTextRel", [](uint16_t h) { return std::vector<uint16_t>{h, kCounted, 0, 30, 1}; }},
        {"CopyRows", [](uint16_t h) { return std::vector<uint16_t>{96, 20, h, kDescriptor}; }},
    };
}

void placeData(Both& both) {
    const char counted[] = "\x07Wrapped";
    both.poke(kCounted, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(counted), sizeof counted - 1));
    const char zero[] = "across 0xFFFF";
    both.poke(kZero, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(zero), sizeof zero));
    both.poke(kPoints, {0x40, 0x01, 0x2C, 0x01, 5, 0, 0, 0, 0, 0, 5, 0});  // (320,300) then two steps
    both.poke(kBits, {0xF0, 0x0F, 0x3C, 0xC3});
}

// Every far-pointer entry covered, LoadEntry aside (below).
TEST(StackWrap, EveryFarPointerEntryIsCovered) {
    std::vector<std::string> named;
    for (const Case& c : cases()) named.push_back(c.op);
    for (const drv::EntryInfo& e : drv::kEntryTable) {
        if (std::strchr(e.kinds, 'P') == nullptr) continue;
        EXPECT_NE(std::find(named.begin(), named.end(), e.name), named.end()) << e.name << " has no case";
    }
}

// Every placement of the argument list (j words at the segment's bottom, j =
// 0 ... n) on both builds: j = k + 1 splits the pointer whose segment is
// word k.
TEST(StackWrap, FarPointersAcrossTheStackSegmentsEnd) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.op);
        const int slot = drv::findEntry(c.op);
        ASSERT_GE(slot, 0);
        const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(slot)];
        for (int j = 0; j <= static_cast<int>(e.words); ++j) {
            SCOPED_TRACE("wrapped after " + std::to_string(j) + " words");
            Both both;
            placeData(both);
            both.call("OpenDisplay", {both.hostSeg(), kScratchSegOut, 2, both.hostSeg(), kStatus});
            both.call("SetWindow", {0, 0, 639, 399});
            both.call("SetOrigin", {0, 0});
            both.call("MoveTo", {200, 150});
            const std::vector<uint16_t> words = c.words(both.hostSeg());
            ASSERT_EQ(words.size(), e.words);
            both.imageDriver().setWrappedArguments(j);
            EXPECT_NO_THROW(both.call(slot, words));
            both.imageDriver().setWrappedArguments(-1);
        }
    }
}

TEST(StackWrap, LoadEntryAcrossTheStackSegmentsEnd) {
    for (int j = 0; j <= 2; ++j) {
        SCOPED_TRACE("wrapped after " + std::to_string(j) + " words");
        Both both;
        both.pokeWord(kHandshake + 6, Both::kQuietMagic);
        both.imageDriver().setWrappedArguments(j);
        EXPECT_NO_THROW(both.loadEntry(both.hostSeg(), kHandshake));
        EXPECT_EQ(both.hostWord(kHandshake), 13) << "the handshake's reply code";
    }
}

}  // namespace
}  // namespace t3100test
