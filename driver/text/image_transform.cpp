#include "driver/text/image_transform.hpp"

#include "driver/port/port.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv {
namespace {

constexpr uint16_t kMaxRowBytes = 127;
constexpr uint16_t kHalfBytes = kScratchHalfOffset;
constexpr uint8_t kMirrorFirst = 0x04;
constexpr uint8_t kQuarterCounterClockwise = 1;
constexpr uint8_t kQuarterClockwise = 3;

uint16_t rowBytes(uint16_t lastIndex) { return static_cast<uint16_t>((lastIndex >> 3) + 1); }

// The turn left to do after the optional mirror: 0 none, 1 and 3 the quarter
// turns, any other value the half turn.
uint8_t turnOf(uint8_t code) {
    return (code & kMirrorFirst) != 0 ? static_cast<uint8_t>((code ^ 2) & 3) : code;
}
bool isQuarterTurn(uint8_t turn) { return turn == kQuarterCounterClockwise || turn == kQuarterClockwise; }

// Words cleared before a turn: a bound that covers every output, worked out
// from (w + 9) x (h + 9) kept to 16 bits.
uint16_t clearedWords(uint16_t w, uint16_t h) {
    const uint16_t area = static_cast<uint16_t>(static_cast<uint32_t>(w + 9) * static_cast<uint32_t>(h + 9));
    return static_cast<uint16_t>((((area >> 3) + 1) >> 1) + 1);
}

void setOutputBit(uint16_t seg, uint16_t off, uint8_t bit) {
    port::farWrite8(seg, off, static_cast<uint8_t>(port::farRead8(seg, off) | bit));
}

// Source row h becomes row 0 of the second half.
FarPtr mirrorTopToBottom(FarPtr src, uint16_t w, uint16_t h) {
    const uint16_t seg = gs.scratchSeg;
    const uint16_t srcBytes = rowBytes(w);
    uint16_t from = static_cast<uint16_t>(src.off + static_cast<uint32_t>(h) * srcBytes);
    uint16_t to = kScratchHalfOffset;
    for (uint16_t r = static_cast<uint16_t>(h + 1); r != 0; --r) {
        port::farCopy(seg, to, src.seg, from, srcBytes);
        to = static_cast<uint16_t>(to + srcBytes);
        from = static_cast<uint16_t>(from - srcBytes);
    }
    return {kScratchHalfOffset, seg};
}

// Quarter turn: source pixel (x, y) goes to column y, row w - x (counter-
// clockwise) or column h - y, row x (clockwise). Along a source row the output
// column stays and the output row moves one way, so each set pixel is one
// offset step from the last.
void quarterTurn(FarPtr src, uint16_t w, uint16_t h, bool clockwise) {
    const uint16_t seg = gs.scratchSeg;
    const uint16_t srcBytes = rowBytes(w);
    const uint16_t outBytes = rowBytes(h);
    const uint16_t step = clockwise ? outBytes : static_cast<uint16_t>(-outBytes);
    const uint16_t byteStep = static_cast<uint16_t>(step << 3);
    const uint16_t rowOfX0 = clockwise ? 0 : static_cast<uint16_t>(static_cast<uint32_t>(w) * outBytes);
    const uint8_t lastByteMask = raster::kRightMask[w & 7];
    uint16_t srcRow = src.off;
    for (uint16_t y = 0; y <= h; ++y, srcRow = static_cast<uint16_t>(srcRow + srcBytes)) {
        const uint16_t column = clockwise ? static_cast<uint16_t>(h - y) : y;
        const uint8_t bit = raster::kBitMask[column & 7];
        uint16_t out = static_cast<uint16_t>(rowOfX0 + (column >> 3));
        for (uint16_t xb = 0; xb < srcBytes; ++xb, out = static_cast<uint16_t>(out + byteStep)) {
            uint8_t b = port::farRead8(src.seg, static_cast<uint16_t>(srcRow + xb));
            if (xb == srcBytes - 1) b &= lastByteMask;  // bits past column w are not pixels
            for (uint16_t o = out; b != 0; b = static_cast<uint8_t>(b << 1), o = static_cast<uint16_t>(o + step))
                if ((b & 0x80) != 0) setOutputBit(seg, o, bit);
        }
    }
}

// Half turn: source pixel (x, y) goes to column w - x of row h - y.
void halfTurn(FarPtr src, uint16_t w, uint16_t h) {
    const uint16_t seg = gs.scratchSeg;
    const uint16_t srcBytes = rowBytes(w);
    const uint8_t lastByteMask = raster::kRightMask[w & 7];
    uint16_t outRow = static_cast<uint16_t>(static_cast<uint32_t>(h) * srcBytes);
    uint16_t srcRow = src.off;
    for (uint16_t y = 0; y <= h; ++y) {
        for (uint16_t xb = 0; xb < srcBytes; ++xb) {
            uint8_t b = port::farRead8(src.seg, static_cast<uint16_t>(srcRow + xb));
            if (xb == srcBytes - 1) b &= lastByteMask;
            for (uint16_t column = static_cast<uint16_t>(w - (xb << 3)); b != 0;
                 b = static_cast<uint8_t>(b << 1), --column)
                if ((b & 0x80) != 0)
                    setOutputBit(seg, static_cast<uint16_t>(outRow + (column >> 3)), raster::kBitMask[column & 7]);
        }
        srcRow = static_cast<uint16_t>(srcRow + srcBytes);
        outRow = static_cast<uint16_t>(outRow - srcBytes);
    }
}

}  // namespace

bool transformFits(uint16_t w, uint16_t h, uint8_t code) {
    if (gs.scratchSeg == 0) return false;
    const uint8_t turn = turnOf(code);
    const uint16_t srcBytes = rowBytes(w);
    const uint16_t outBytes = isQuarterTurn(turn) ? rowBytes(h) : srcBytes;
    if (srcBytes > kMaxRowBytes || outBytes > kMaxRowBytes) return false;
    if ((code & kMirrorFirst) != 0 && static_cast<uint32_t>(h + 1) * srcBytes > kHalfBytes) return false;
    if (turn == 0) return true;
    // Below 65536 the cleared bound exceeds every output ((h / 8 + 1) x
    // (w + 1) or (w / 8 + 1) x (h + 1) bytes), so the output stays inside the
    // cleared words.
    if (static_cast<uint32_t>(w + 9) * static_cast<uint32_t>(h + 9) >= 0x10000) return false;
    return clearedWords(w, h) <= kHalfBytes / 2;
}

FarPtr TransformImage(FarPtr bitmap, uint16_t w, uint16_t h, uint8_t code) {
    FarPtr src = bitmap;
    if ((code & kMirrorFirst) != 0) {
        src = mirrorTopToBottom(bitmap, w, h);
        if (turnOf(code) == 0) return src;
    }
    const uint8_t turn = turnOf(code);
    port::farFill16(gs.scratchSeg, 0, 0, clearedWords(w, h));
    if (isQuarterTurn(turn))
        quarterTurn(src, w, h, turn == kQuarterClockwise);
    else
        halfTurn(src, w, h);
    return {0, gs.scratchSeg};
}

}  // namespace drv
