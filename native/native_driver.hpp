// The driver built natively, running over one emulated PC.
//
// There is one driver (its statics are the driver's own), so one NativeDriver
// is active at a time: constructing one binds the port to its PC and puts
// every driver static back to its load-time value. A placeholder DOS block of
// the image's load size stands where a host would have loaded T3100.DRV, so
// the DOS arena chain looks as it does under the image.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "pc/services.hpp"

namespace native {

struct CallResult {
    uint16_t ax = 0;
    uint16_t dx = 0;
};

class NativeDriver {
public:
    // Paragraphs of the block the image host takes for its stack right after
    // the driver's (host/image_driver.hpp): 64 KB, one whole stack segment.
    static constexpr uint16_t kHostStackParagraphs = 0x1000;

    explicit NativeDriver(pc::Machine& machine);
    ~NativeDriver();
    NativeDriver(const NativeDriver&) = delete;
    NativeDriver& operator=(const NativeDriver&) = delete;

    pc::Machine& machine() { return machine_; }
    uint16_t segment() const { return segment_; }

    // LoadEntry with the HandshakeBlock at seg:off.
    uint16_t loadEntry(uint16_t seg, uint16_t off);
    // Operation of a slot, argument words in the host's push order (first
    // argument first). Throws std::out_of_range for a slot outside 0..51 or a
    // wrong word count, std::runtime_error when the call passed a bound of the PC's services.
    CallResult call(int slot, std::span<const uint16_t> words);

private:
    // Runs one entry on words in stack order; throws when it passed a bound.
    uint32_t enter(uint32_t (*fn)(const uint16_t*), const uint16_t* raw, const char* operation);
    // Throws when the call passed a bound of the PC's services.
    void checkServiceBounds(const char* operation) const;

    pc::Machine& machine_;
    uint16_t segment_ = 0;
};

// Puts every driver static back to its value at load (used by NativeDriver).
void resetDriverState();

}  // namespace native
