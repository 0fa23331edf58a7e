// The real-mode driver image T3100.DRV loaded into one emulated PC and called
// through the emulated CPU as a DOS host would: loaded into a DOS block,
// relocated, entered by far calls with the argument words on a host stack.
//
// Each call starts with fresh register values (AX ... BP with their high
// halves, ESP's high half, DS, ES, FS, GS, the interrupt and arithmetic
// flags; the direction flag clear), a
// sequence that repeats from one ImageDriver to the next, and then checks the
// calling convention: the entry removed exactly its argument words and kept
// BX, CX, SI, DI, BP, DS, FS, GS, the high halves of EBX, ECX, ESI, EDI, EBP
// and ESP, and the interrupt flag, and returned with the direction flag clear
// (LoadEntry: SI, BP, DS, the high halves of ESI, EBP and ESP, and the
// flags). A breach throws ImageCallError naming the operation and what went
// wrong. How deep into the host's stack each call writes is recorded.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cpu.hpp"
#include "host/image_path.hpp"
#include "host/mz_image.hpp"
#include "host/ownership_check.hpp"
#include "native/native_driver.hpp"
#include "pc/services.hpp"

namespace host {

class ImageCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FarAddress {
    uint16_t seg = 0;
    uint16_t off = 0;
};

// What a far call left behind.
struct FarCallOutcome {
    CpuRegisters after;
    int bytesRemoved = 0;  // how far SP moved past the return address (the callee's RETF n)
    uint64_t instructions = 0;
    uint64_t clocks = 0;  // 80286 clocks (0 with the 80286 mode off)
    // How deep below the far return address the callee wrote into the
    // host's stack: the depth of the lowest byte it wrote there, the bytes
    // the call's out-pointers name left out (host data the host asked the
    // call to write, wherever the host keeps it, not room the call took).
    uint16_t stackBytes = 0;
};

class ImageDriver {
public:
    // Paragraphs of the host's stack block, a whole 64 KB stack segment (SS
    // is its first paragraph), so that SP may stand anywhere in it; the
    // native build allocates a block of the same size so that both PCs have
    // the same DOS arena chain.
    static constexpr uint16_t kStackParagraphs = native::NativeDriver::kHostStackParagraphs;
    // Where the host's SP stands before it pushes a call's arguments, unless
    // setWrappedArguments() says otherwise.
    static constexpr uint16_t kStackTop = 0x1000;
    // The HLT every far call returns to, far from any placement's stack.
    static constexpr uint16_t kReturnOffset = 0x8000;

    explicit ImageDriver(pc::Machine& machine, const std::string& imagePath = host::configuredImagePath());
    // An image already read from `imagePath` (a pipe can be read only once).
    ImageDriver(pc::Machine& machine, MzImage image, std::string imagePath);

    pc::Machine& machine() { return machine_; }
    const MzImage& image() const { return image_; }
    // The file the image was read from.
    const std::string& path() const { return path_; }
    uint16_t segment() const { return segment_; }
    uint16_t stackSegment() const { return stackSegment_; }
    Cpu& cpu() { return cpu_; }

    // -1 (the default): SP stands at kStackTop before the arguments are
    // pushed. j >= 0: it stands 2 * min(j, n) bytes above offset 0 of the
    // stack segment, so that the first min(j, n) of a call's n argument
    // words lie at the segment's bottom and the others, the far return
    // address and the callee's frame at its top: the argument list wraps at
    // offset 0xFFFF, as a host's does whose stack has run down to there. The
    // far pointer whose segment is argument k straddles the wrap at j = k + 1.
    void setWrappedArguments(int words) { wrappedArguments_ = words; }
    int wrappedArguments() const { return wrappedArguments_; }
    // SP before the pushes of a call of `words` argument words.
    uint16_t stackTopFor(size_t words) const;

    // LoadEntry with the HandshakeBlock at seg:off; returns AX. Afterwards the
    // EntryTable is taken from the block's entryTablePtr.
    uint16_t loadEntry(uint16_t seg, uint16_t off);
    // After loadEntry with that block: what is wrong with its answer, when
    // the replyCode is not 13 or the EntryTable does not lie inside the
    // driver ("LoadEntry did not answer the handshake: ...").
    std::optional<std::string> unansweredHandshake(uint16_t seg, uint16_t off) const;

    // Operation of a slot, argument words in push order (first argument
    // first). std::out_of_range for a slot outside 0..51 or a wrong word count.
    native::CallResult call(int slot, std::span<const uint16_t> words);

    // Far call to any address with fresh caller registers; only faults and
    // the instruction limit are checked. `outTargets`: what the call writes
    // through its out-pointers, left out of stackBytes.
    FarCallOutcome callFar(FarAddress target, std::span<const uint16_t> words,
                           std::span<const OutTarget> outTargets = {});

    // The EntryTable's address and slot k's entry read from it.
    FarAddress entryTable() const { return entryTable_; }
    FarAddress entry(int slot) const;

    const CpuRegisters& lastRegisters() const { return last_.after; }
    // What the last call started with (SS, SP, CS and IP aside).
    const CpuRegisters& lastCallerRegisters() const { return caller_; }
    uint64_t lastInstructions() const { return last_.instructions; }
    // The last call's 80286 clocks (Cpu::lastRunClocks; 0 with the 80286 mode off).
    uint64_t lastClocks() const { return last_.clocks; }
    uint16_t lastStackBytes() const { return last_.stackBytes; }

private:
    // Throws ImageCallError naming the operation of the slot (-1: LoadEntry).
    void checkConvention(int slot, std::span<const uint16_t> words, bool wide) const;

    pc::Machine& machine_;
    std::string path_;
    MzImage image_;
    Cpu cpu_;
    uint16_t segment_ = 0;
    uint16_t stackSegment_ = 0;
    FarAddress entryTable_;
    FarCallOutcome last_;
    CpuRegisters caller_;
    std::vector<uint32_t> outTargetBytes_;  // linear, for callFar
    uint64_t seed_ = 0x7431'0000'5EED'0001;  // the caller registers' sequence
    int wrappedArguments_ = -1;
};

}  // namespace host
