// Call lists: a script's calls as the binary list that T3100DEM.EXE plays on
// a real DOS, and the results file it writes back.
//
// Call list (little-endian): "T3CL", version word 1, call count word; then
// per call: slot byte, word count byte, segment mask word (bit i set: word i
// is the host data block's segment, which the player substitutes), the words
// in push order, a data length word and that many bytes, placed at offset
// 0x100 of the host data block before the call.
//
// Results: "T3RS", version word 1, call count word, LoadEntry's AX; per
// call AX, DX and the 14 bytes at host data block offsets 0x10-0x1D after
// the call (the out-pointer targets, filled with 0xEE before it); then the
// 32,768 bytes at 0xB800.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/packed_calls.hpp"
#include "host/script_parser.hpp"

namespace host {

// The argument words of one call, in push order: no more than an entry
// takes, held in place. Only the words held are ever read, so the room past
// them is left unfilled (a record of a call is made for every script line;
// filling it showed in profiles); a copy takes the room's bytes as they are,
// in two stores rather than a library call.
class CallWords {
public:
    static constexpr size_t kCapacity = 16;
    CallWords() {}
    CallWords(std::span<const uint16_t> words) { assign(words); }
    CallWords(const CallWords& o) : size_(o.size_) { std::memcpy(words_, o.words_, sizeof words_); }
    CallWords& operator=(const CallWords& o) {
        size_ = o.size_;
        std::memcpy(words_, o.words_, sizeof words_);
        return *this;
    }

    void assign(std::span<const uint16_t> words);
    void push_back(uint16_t w);
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const uint16_t* data() const { return words_; }
    const uint16_t* begin() const { return words_; }
    const uint16_t* end() const { return words_ + size_; }
    uint16_t operator[](size_t i) const { return words_[i]; }
    operator std::span<const uint16_t>() const { return {words_, size_}; }
    bool operator==(const CallWords& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

private:
    uint16_t words_[kCapacity];
    size_t size_ = 0;
};

// One script call laid out for a host data block at segment hostSeg.
struct PreparedCall {
    int slot = -1;
    CallWords words;            // in push order
    uint16_t segmentMask = 0;   // bit i: words[i] is hostSeg
    std::vector<uint8_t> data;  // placed at HostLayout::kData
};
PreparedCall prepareCall(const script::Call& call, uint16_t hostSeg);

// Throws std::length_error for more calls than a list holds.
// The calls a list holds at most (its count is one word).
inline constexpr size_t kMaxCallListCalls = 0xFFFF;
std::vector<uint8_t> encodeCallList(std::span<const script::Call> calls);
std::vector<uint8_t> encodeCallList(const script::PackedCalls& calls);

inline constexpr size_t kOutBytes = 14;

struct PlayedCall {
    uint16_t ax = 0, dx = 0;
    std::array<uint8_t, kOutBytes> out{};
};
struct PlayedList {
    uint16_t loadEntryAx = 0;
    std::vector<PlayedCall> calls;
    std::vector<uint8_t> video;  // 32 KB
};
// nullopt with *error set when the bytes are not a whole results file.
std::optional<PlayedList> decodeResults(std::span<const uint8_t> bytes, std::string* error);

}  // namespace host
