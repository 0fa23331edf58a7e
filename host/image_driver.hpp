// The real-mode driver image T3100.DRV loaded into one emulated PC and called
// through the emulated CPU as a DOS host would: loaded into a DOS block,
// relocated, entered by far calls with the argument words on a host stack.
//
// Each call checks the calling convention: the entry removed exactly its
// argument words and kept BX, CX, SI, DI, BP and DS (LoadEntry: SI, BP, DS).
// A breach throws ImageCallError naming the operation and what went wrong.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "host/cpu.hpp"
#include "host/image_path.hpp"
#include "host/mz_image.hpp"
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
    int wordsRemoved = 0;  // argument words the callee took off the stack
    uint64_t instructions = 0;
};

class ImageDriver {
public:
    // Paragraphs of the host's stack block; the native build allocates a block
    // of the same size so that both PCs have the same DOS arena chain.
    static constexpr uint16_t kStackParagraphs = 0x100;
    // Register values set before every call, to see that they come back.
    static constexpr CpuRegisters kCallerRegisters{
        .ax = 0xA0A1, .bx = 0xB0B1, .cx = 0xC0C1, .dx = 0xD0D1, .si = 0x5E51, .di = 0xD1D1, .bp = 0xB9B1,
        .ds = 0x0D5D, .es = 0x0E5E, .fs = 0x0F5F, .gs = 0x0656, .flags = 0x0202};

    enum class Unbuilt { Refuse, Run };

    explicit ImageDriver(pc::Machine& machine, const std::string& imagePath = host::configuredImagePath());

    pc::Machine& machine() { return machine_; }
    const MzImage& image() const { return image_; }
    // The file the image was read from.
    const std::string& path() const { return path_; }
    uint16_t segment() const { return segment_; }
    uint16_t stackSegment() const { return stackSegment_; }
    Cpu& cpu() { return cpu_; }

    // LoadEntry with the HandshakeBlock at seg:off; returns AX. Afterwards the
    // EntryTable is taken from the block's entryTablePtr.
    uint16_t loadEntry(uint16_t seg, uint16_t off);

    // Operation of a slot, argument words in push order (first argument
    // first). std::out_of_range for a slot outside 0..51 or a wrong word count;
    // native::NotBuilt for an operation not built yet, unless Unbuilt::Run asks
    // for the image's entry to be called anyway.
    native::CallResult call(int slot, std::span<const uint16_t> words, Unbuilt unbuilt = Unbuilt::Refuse);

    // Far call to any address with the caller registers above; only faults and
    // the instruction limit are checked.
    FarCallOutcome callFar(FarAddress target, std::span<const uint16_t> words);

    // The EntryTable's address and slot k's entry read from it.
    FarAddress entryTable() const { return entryTable_; }
    FarAddress entry(int slot) const;

    const CpuRegisters& lastRegisters() const { return last_.after; }
    uint64_t lastInstructions() const { return last_.instructions; }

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
};

}  // namespace host
