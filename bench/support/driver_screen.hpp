// One emulated PC with the driver loaded and the display open, as a host
// would leave it before drawing: LoadEntry, OpenDisplay, the window on the
// whole screen at origin (0, 0) and zoom 1, so world coordinates are screen
// coordinates. Driver is native::NativeDriver (the driver built natively) or
// host::ImageDriver (T3100.DRV through the emulated CPU).
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/bitmap640.hpp"
#include "driver/frame/entry_table.hpp"
#include "pc/services.hpp"

namespace bench {

// Host memory used by the benchmarks, offsets in the host block.
inline constexpr uint16_t kHostParagraphs = 0x1000;  // 64 KB
inline constexpr uint16_t kHandshakeAt = 0x0000;
inline constexpr uint16_t kScratchSegOutAt = 0x0010;
inline constexpr uint16_t kOpenStatusAt = 0x0012;
inline constexpr uint16_t kStringsAt = 0x0100;  // up to 0x7F00 bytes of strings
inline constexpr uint16_t kBitmapAt = 0x8000;   // up to 32 KB of image bits

inline int slotOf(const char* name) {
    const int slot = drv::findEntry(name);
    if (slot < 0) throw std::invalid_argument(std::string("no operation ") + name);
    return slot;
}

// One call as the host makes it: a slot and its argument words. A call that
// passes a far pointer into the host block names the word that takes the
// block's segment, which is known once the screen exists.
struct Call {
    int slot = 0;
    std::vector<uint16_t> words;
    int hostSegmentWord = -1;
};
inline Call call(const char* name, std::initializer_list<uint16_t> words) { return {slotOf(name), words}; }
inline Call callWithHostPointer(const char* name, std::initializer_list<uint16_t> words, int segmentWord = 0) {
    return {slotOf(name), words, segmentWord};
}
inline uint16_t w(int v) { return static_cast<uint16_t>(v); }

// What a figure's preparation needs of a screen, whichever build draws it.
class HostScreen {
public:
    virtual void poke(uint16_t off, const void* bytes, size_t n) = 0;
    virtual void run(const Call& c) = 0;

protected:
    ~HostScreen() = default;
};

template <class Driver>
class DriverScreen final : public HostScreen {
public:
    DriverScreen() : driver_(machine_) {
        uint16_t largest = 0;
        if (machine_.dos().allocate(kHostParagraphs, &hostSeg_, &largest) != 0)
            throw std::runtime_error("no DOS memory for the host block");
        pokeWord(kHandshakeAt + 6, 0xA55A);  // quiet LoadEntry: no banner, no resize
        driver_.loadEntry(hostSeg_, kHandshakeAt);
        run(call("OpenDisplay", {hostSeg_, kScratchSegOutAt, 1, hostSeg_, kOpenStatusAt}));
        if (machine_.memory().read8(hostSeg_, kOpenStatusAt) != 0) throw std::runtime_error("OpenDisplay failed");
        run(call("SetWindow", {0, 0, 639, 399}));
        run(call("SetOrigin", {0, 0}));
    }

    Driver& driver() { return driver_; }
    pc::Machine& machine() { return machine_; }
    uint16_t hostSeg() const { return hostSeg_; }

    // The calls with the host block's segment put in.
    std::vector<Call> bind(std::vector<Call> calls) const {
        for (Call& c : calls)
            if (c.hostSegmentWord >= 0) c.words[static_cast<size_t>(c.hostSegmentWord)] = hostSeg_;
        return calls;
    }
    void run(const Call& c) override { run(std::vector<Call>{c}); }
    void run(const std::vector<Call>& calls) {
        for (const Call& c : bind(calls)) driver_.call(c.slot, c.words);
    }

    void poke(uint16_t off, const void* bytes, size_t n) override {
        machine_.memory().copyIn(pc::linear(hostSeg_, off), bytes, n);
    }
    void pokeWord(uint16_t off, uint16_t v) { machine_.memory().write16(hostSeg_, off, v); }

    void clearScreen() { std::memset(machine_.memory().videoMemory(), 0, 0x8000); }
    Bitmap640 picture() { return fromFrameBuffer(machine_.memory().videoMemory()); }

private:
    pc::Machine machine_;
    Driver driver_;
    uint16_t hostSeg_ = 0;
};

}  // namespace bench
