// Both builds of the driver in lockstep, for the fuzzers: the native driver
// on one emulated PC and T3100.DRV through the emulated CPU on another, set
// up alike. Every call runs on both and is then checked: no CPU fault or
// runaway and the calling convention kept (image), the same results, memory,
// DOS output, service calls and driver state (both, host::PcComparer), and
// memory ownership (each PC).
// Failures come back as text instead of test assertions.
//
// Layout of each PC: a low host block first (by default 0x1000 paragraphs, so
// that the driver starts above the first 64 KB; none, as in the tool's
// layout, puts the driver at the arena's start; a small one keeps it in the
// first 64 KB; kDriverHigh puts it near the top of memory), then the
// driver's block, the image host's stack block and the host block.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/image_driver.hpp"
#include "host/image_path.hpp"
#include "host/ownership_check.hpp"
#include "host/pc_comparer.hpp"
#include "native/native_driver.hpp"
#include "pc/services.hpp"

namespace fuzz {

struct Layout {
    // All free memory but the top 0x5000 paragraphs for the low host block.
    static constexpr uint16_t kDriverHigh = 0xFFFF;
    static constexpr uint16_t kHighRoom = 0x5000;
    uint16_t lowHostParagraphs = 0x1000;  // 0: none
    // Free paragraphs left after the host block (0: a host block of
    // 0x1000 paragraphs, leaving the rest free).
    uint16_t leaveFree = 0;
    uint8_t startVideoMode = 7;
    // When the driver may write the frame buffer (host/ownership_check.hpp).
    host::OwnershipCheck::FrameBuffer frameBuffer = host::OwnershipCheck::FrameBuffer::Always;
    // The image host's stack placement (host::ImageDriver::setWrappedArguments):
    // -1 the usual one, j >= 0 every argument list wrapped at 0xFFFF after j words.
    int wrappedArguments = -1;
    // The seed of the flags the 80286 leaves undefined (host::Cpu286Settings).
    uint64_t flagSeed = host::Cpu286Settings{}.flagSeed;
};

class Lockstep {
public:
    static constexpr uint16_t kQuietMagic = 0xA55A;
    static constexpr uint16_t kHandshakeOffset = 0;
    static constexpr uint16_t kDefaultHostParagraphs = 0x1000;

    // The image's state layout is read from `layoutPath`, by default the file
    // beside the image.
    Lockstep(const Layout& layout, uint64_t instructionLimit, const std::string& imagePath = host::configuredImagePath(),
             const std::string& layoutPath = "");

    // The operation of `slot` (host::kLoadEntrySlot: LoadEntry, words seg
    // and off of the HandshakeBlock) on both builds, then every check. The
    // failures, one per line; empty when the call passed them all.
    std::string call(int slot, std::span<const uint16_t> words);
    // The host writes bytes at seg:off on both PCs (offsets wrap in the segment).
    void poke(uint16_t seg, uint16_t off, std::span<const uint8_t> bytes);

    uint16_t hostSeg() const { return hostSeg_; }
    uint16_t hostParagraphs() const { return hostParagraphs_; }
    uint16_t lowHostSeg() const { return lowHostSeg_; }
    uint16_t driverSeg() const { return imageDriver_.segment(); }
    // First segment past the image host's stack block.
    uint16_t stackEnd() const {
        return static_cast<uint16_t>(imageDriver_.stackSegment() + host::ImageDriver::kStackParagraphs);
    }
    uint64_t lastInstructions() const { return lastInstructions_; }
    // 80286 clocks of the last image call (host::ImageDriver::lastClocks).
    uint64_t lastClocks() const { return lastClocks_; }
    // Bytes of the host's stack the last image call used (host::ImageDriver).
    uint16_t lastStackBytes() const { return lastStackBytes_; }

    pc::Machine& nativePc() { return native_; }
    pc::Machine& imagePc() { return image_; }
    const pc::Machine& imagePc() const { return image_; }

    // Two PCs and the checker's memory copy, kept from one Lockstep to the
    // next (one per start video mode) so that an input costs no fresh 3 MiB;
    // so only one Lockstep lives at a time.
    struct Rig;

private:
    Rig& rig_;
    pc::Machine& native_;
    pc::Machine& image_;
    uint16_t lowHostSeg_;
    native::NativeDriver nativeDriver_;
    host::ImageDriver imageDriver_;
    uint16_t hostSeg_ = 0;
    uint16_t hostParagraphs_ = 0;
    std::unique_ptr<host::PcComparer> comparer_;
    uint64_t lastInstructions_ = 0;
    uint64_t lastClocks_ = 0;
    uint16_t lastStackBytes_ = 0;
    host::OwnershipCheck::FrameBuffer frameBuffer_;
};

}  // namespace fuzz
