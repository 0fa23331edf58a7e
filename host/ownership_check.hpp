// Memory ownership around one driver call on one emulated PC.
//
// Before the call the checker keeps a copy of the PC's memory; after it every
// byte outside what the call may write must be unchanged. The call may write:
// the frame buffer (while mode 74h is set before or after the call, or at
// any time: setFrameBufferRule), the driver's own block, the image host's
// stack block, the ZoomTable and the ScratchBuffer while the driver holds
// them, the host memory its out-pointers name, and the DOS arena headers,
// but only when it made a DOS memory call (48h, 49h or 4Ah). Blocks are checked too: every block the
// call took from DOS is held by the driver afterwards, and every block it
// gave back was held before (an open that fails leaks nothing).
//
//   host::OwnershipCheck check(driverSeg, stackSeg);
//   check.before(pc, host::heldByNativeDriver());
//   ... the call ...
//   std::string breach = check.after(pc, host::heldByNativeDriver(), slot, words);
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/services.hpp"

namespace host {

// The two DOS blocks the driver holds (0 = none).
struct HeldBlocks {
    uint16_t zoomTable = 0;
    uint16_t scratch = 0;
};

// Read from the native driver's GraphicsState.
HeldBlocks heldByNativeDriver();

// Host memory that an operation writes through its far pointers.
struct OutTarget {
    uint16_t seg, off, bytes;
};
// For the operation of `slot` with its argument words in push order; slot
// kLoadEntrySlot is LoadEntry and its HandshakeBlock.
inline constexpr int kLoadEntrySlot = -1;
std::vector<OutTarget> outTargets(int slot, std::span<const uint16_t> words);

class OwnershipCheck {
public:
    // When the frame buffer may be written: at any time, or only while mode
    // 74h is set (before or after the call).
    enum class FrameBuffer { Always, WhileGraphicsMode };

    OwnershipCheck() = default;
    OwnershipCheck(uint16_t driverSeg, uint16_t stackSeg) { setBlocks(driverSeg, stackSeg); }
    // The driver's block and the image host's stack block (a checker, with
    // its 1 MiB copy, may serve one PC after another).
    void setBlocks(uint16_t driverSeg, uint16_t stackSeg) {
        driverSeg_ = driverSeg;
        stackSeg_ = stackSeg;
    }
    void setFrameBufferRule(FrameBuffer rule) { frameBuffer_ = rule; }

    void before(const pc::Machine& m, HeldBlocks held);
    // Every breach of the call, one per line; empty when there is none.
    std::string after(const pc::Machine& m, HeldBlocks held, int slot, std::span<const uint16_t> words) const;

    // One arena of a chain walked over raw memory.
    struct Arena {
        uint16_t header, owner, size;
    };

private:
    uint16_t driverSeg_ = 0, stackSeg_ = 0;
    FrameBuffer frameBuffer_ = FrameBuffer::WhileGraphicsMode;
    std::vector<uint8_t> memory_;
    mutable std::vector<uint8_t> dosView_;
    HeldBlocks held_;
    bool graphics_ = false;
    size_t logSize_ = 0;
};

}  // namespace host
