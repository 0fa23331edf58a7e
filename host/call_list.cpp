#include "host/call_list.hpp"

#include <algorithm>
#include <stdexcept>

#include "driver/frame/entry_table.hpp"
#include "host/driver_session.hpp"
#include "pc/memory.hpp"

namespace host {

namespace {

using script::ParamKind;

constexpr uint16_t kVersion = 1;

// Offset in the host block that an out-pointer of this kind points to.
uint16_t outOffset(ParamKind k) {
    switch (k) {
    case ParamKind::OutScratchSeg: return HostLayout::kScratchSegOut;
    case ParamKind::OutOpenStatus: return HostLayout::kOpenStatus;
    case ParamKind::OutMaxX: return HostLayout::kMaxXOut;
    case ParamKind::OutMaxY: return HostLayout::kMaxYOut;
    default: return HostLayout::kRowDescriptor;
    }
}

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

uint16_t get16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

}  // namespace

void CallWords::assign(std::span<const uint16_t> words) {
    if (words.size() > kCapacity) throw std::length_error("a call of " + std::to_string(words.size()) + " words");
    std::copy(words.begin(), words.end(), words_);
    size_ = words.size();
}

void CallWords::push_back(uint16_t w) {
    if (size_ == kCapacity) throw std::length_error("a call of more than " + std::to_string(kCapacity) + " words");
    words_[size_++] = w;
}

PreparedCall prepareCall(const script::Call& c, uint16_t hostSeg) {
    PreparedCall p;
    p.slot = c.slot;
    if (c.raw) {
        p.words.assign(c.words);
        return p;
    }
    const auto pushSegment = [&] {
        p.segmentMask = static_cast<uint16_t>(p.segmentMask | (1u << p.words.size()));
        p.words.push_back(hostSeg);
    };
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(c.slot)];
    size_t next = 0;
    for (const ParamKind k : script::paramsOf(e)) {
        if (script::isOutPointer(k)) {
            pushSegment();
            p.words.push_back(outOffset(k));
            continue;
        }
        const script::Argument& a = c.args.at(next++);
        if (!script::isPointer(k)) {
            p.words.push_back(static_cast<uint16_t>(a.number));
            continue;
        }
        pushSegment();
        p.words.push_back(static_cast<uint16_t>(HostLayout::kData + p.data.size()));
        p.data.insert(p.data.end(), a.data.begin(), a.data.end());
    }
    return p;
}

namespace {

// The list's head for `calls` calls, refused past what its count holds.
std::vector<uint8_t> callListHead(size_t calls) {
    if (calls > kMaxCallListCalls)
        throw std::length_error("a call list holds at most 65,535 calls; the script has " + std::to_string(calls));
    std::vector<uint8_t> b = {'T', '3', 'C', 'L'};
    put16(b, kVersion);
    put16(b, static_cast<uint16_t>(calls));
    return b;
}

void appendCall(std::vector<uint8_t>& b, const script::Call& c) {
    const PreparedCall p = prepareCall(c, 0);
    b.push_back(static_cast<uint8_t>(p.slot));
    b.push_back(static_cast<uint8_t>(p.words.size()));
    put16(b, p.segmentMask);
    for (const uint16_t w : p.words) put16(b, w);
    put16(b, static_cast<uint16_t>(p.data.size()));
    b.insert(b.end(), p.data.begin(), p.data.end());
}

}  // namespace

std::vector<uint8_t> encodeCallList(std::span<const script::Call> calls) {
    std::vector<uint8_t> b = callListHead(calls.size());
    for (const script::Call& c : calls) appendCall(b, c);
    return b;
}

std::vector<uint8_t> encodeCallList(const script::PackedCalls& calls) {
    std::vector<uint8_t> b = callListHead(calls.size());
    script::Call c;
    for (script::PackedCalls::Reader r(calls); r.next(c);) appendCall(b, c);
    return b;
}

std::optional<PlayedList> decodeResults(std::span<const uint8_t> bytes, std::string* error) {
    constexpr size_t kHeader = 10, kPerCall = 4 + kOutBytes;
    if (bytes.size() < kHeader || bytes[0] != 'T' || bytes[1] != '3' || bytes[2] != 'R' || bytes[3] != 'S' ||
        get16(bytes, 4) != kVersion) {
        *error = "not a results file of version 1";
        return std::nullopt;
    }
    PlayedList r;
    const size_t count = get16(bytes, 6);
    r.loadEntryAx = get16(bytes, 8);
    const size_t whole = kHeader + count * kPerCall + pc::kVideoBytes;
    if (bytes.size() != whole) {
        *error = "results of " + std::to_string(count) + " calls take " + std::to_string(whole) + " bytes, not " +
                 std::to_string(bytes.size());
        return std::nullopt;
    }
    for (size_t i = 0, at = kHeader; i < count; ++i, at += kPerCall) {
        PlayedCall c;
        c.ax = get16(bytes, at);
        c.dx = get16(bytes, at + 2);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4), kOutBytes, c.out.begin());
        r.calls.push_back(c);
    }
    const auto video = bytes.begin() + static_cast<std::ptrdiff_t>(kHeader + count * kPerCall);
    r.video.assign(video, bytes.end());
    return r;
}

}  // namespace host
