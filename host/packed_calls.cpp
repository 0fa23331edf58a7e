#include "host/packed_calls.hpp"

#include <algorithm>

namespace host::script {

namespace {

constexpr size_t kBlockBytes = size_t{1} << 20;

// Unsigned numbers in 7-bit groups, low group first; signed ones folded
// so that small magnitudes of either sign take one byte.
constexpr size_t kMostNumberBytes = 5;
void putUnsigned(uint8_t*& p, uint32_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<uint8_t>(v);
}
void putSigned(uint8_t*& p, int32_t v) { putUnsigned(p, (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31)); }

uint32_t takeUnsigned(const uint8_t*& p) {
    uint32_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        v |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (b < 0x80) return v;
    }
}
int32_t takeSigned(const uint8_t*& p) {
    const uint32_t v = takeUnsigned(p);
    return static_cast<int32_t>((v >> 1) ^ (0u - (v & 1)));
}

}  // namespace

uint8_t* PackedCalls::roomFor(size_t bytes) {
    if (blocks_.empty() || blocks_.back().room - blocks_.back().used < bytes) {
        const size_t room = std::max(kBlockBytes, bytes);
        blocks_.push_back({std::unique_ptr<uint8_t[]>(new uint8_t[room]), 0, room});  // left unfilled
    }
    return blocks_.back().bytes.get() + blocks_.back().used;
}

// An argument's first byte: its kind, and which of the fields that are
// most often absent follow.
constexpr uint8_t kKindBits = 0x0F;
constexpr uint8_t kOtherLine = 0x10;  // a line other than the call's
constexpr uint8_t kNumber = 0x20;     // a number other than 0
constexpr uint8_t kData = 0x40;       // data
static_assert(static_cast<uint8_t>(ParamKind::OutRowDescriptor) <= kKindBits);

// Per call: slot and raw flag (slot * 2 + raw), the line's step from the
// last call, the column, the words (count, then each), the arguments
// (count, then for each its first byte, column, and the line step, number
// and data its first byte announces).
void PackedCalls::add(const Call& c) {
    size_t most = (5 + c.words.size()) * kMostNumberBytes;
    for (const Argument& a : c.args) most += 1 + 4 * kMostNumberBytes + a.data.size();
    uint8_t* const start = roomFor(most);
    uint8_t* p = start;
    putSigned(p, c.slot * 2 + (c.raw ? 1 : 0));
    putSigned(p, c.at.line - line_);
    putSigned(p, c.at.column);
    putUnsigned(p, static_cast<uint32_t>(c.words.size()));
    for (const uint16_t w : c.words) putUnsigned(p, w);
    putUnsigned(p, static_cast<uint32_t>(c.args.size()));
    for (const Argument& a : c.args) {
        *p++ = static_cast<uint8_t>(static_cast<uint8_t>(a.kind) | (a.at.line != c.at.line ? kOtherLine : 0) |
                                    (a.number != 0 ? kNumber : 0) | (a.data.empty() ? 0 : kData));
        putSigned(p, a.at.column);
        if (a.at.line != c.at.line) putSigned(p, a.at.line - c.at.line);
        if (a.number != 0) putSigned(p, a.number);
        if (a.data.empty()) continue;
        putUnsigned(p, static_cast<uint32_t>(a.data.size()));
        p = std::copy(a.data.begin(), a.data.end(), p);
    }
    blocks_.back().used += static_cast<size_t>(p - start);
    line_ = c.at.line;
    ++count_;
}

void PackedCalls::clear() {
    blocks_.clear();
    count_ = 0;
    line_ = 0;
}

bool PackedCalls::Reader::next(Call& c) {
    while (block_ < calls_.blocks_.size() && at_ == calls_.blocks_[block_].used) {
        ++block_;
        at_ = 0;
    }
    if (block_ == calls_.blocks_.size()) return false;
    const uint8_t* const start = calls_.blocks_[block_].bytes.get() + at_;
    const uint8_t* p = start;
    const int32_t head = takeSigned(p);
    c.slot = head >> 1;
    c.raw = (head & 1) != 0;
    line_ += takeSigned(p);
    c.at = {line_, takeSigned(p)};
    c.words.resize(takeUnsigned(p));
    for (uint16_t& w : c.words) w = static_cast<uint16_t>(takeUnsigned(p));
    c.args.resize(takeUnsigned(p));
    for (Argument& a : c.args) {
        const uint8_t first = *p++;
        a.kind = static_cast<ParamKind>(first & kKindBits);
        a.at.column = takeSigned(p);
        a.at.line = c.at.line + ((first & kOtherLine) != 0 ? takeSigned(p) : 0);
        a.number = (first & kNumber) != 0 ? takeSigned(p) : 0;
        if ((first & kData) == 0) {
            a.data.clear();
            continue;
        }
        const size_t bytes = takeUnsigned(p);
        a.data.assign(p, p + bytes);
        p += bytes;
    }
    at_ += static_cast<size_t>(p - start);
    return true;
}

namespace {

PackedScript packedFrom(const auto& read) {
    PackedScript script;
    script.error = read([&](const Call& c) { script.calls.add(c); });
    if (script.error) script.calls.clear();
    return script;
}

}  // namespace

PackedScript readPacked(const LineSource& next) {
    return packedFrom([&](const CallSink& sink) { return readCalls(next, sink); });
}

PackedScript readPacked(std::string_view text) {
    return packedFrom([&](const CallSink& sink) { return readCalls(text, sink); });
}

}  // namespace host::script
