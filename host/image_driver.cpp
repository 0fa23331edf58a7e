#include "host/image_driver.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "driver/frame/entry_table.hpp"
#include "host/pc_compare.hpp"
#include "host/split_mix.hpp"

namespace host {

namespace {

constexpr uint8_t kHlt = 0xF4;
static_assert(ImageDriver::kStackParagraphs == 0x1000, "the stack block is one whole stack segment");
// Where the host finds the EntryTable until LoadEntry has named it.
constexpr uint16_t kEntryTableOffset = 0x73;
// HandshakeBlock fields.
constexpr uint16_t kTableOffsetAt = 2, kTableSegmentAt = 4;
constexpr uint16_t kHandshakeReply = 13;  // the replyCode of a LoadEntry that answers

std::string hex4(uint16_t v) { return diff::hexWord(v); }

constexpr uint16_t kCarry = 0x0001, kParity = 0x0004, kAdjust = 0x0010, kZero = 0x0040, kSign = 0x0080;
constexpr uint16_t kInterrupt = 0x0200, kDirection = 0x0400, kOverflow = 0x0800, kAlwaysOne = 0x0002;

// Register values for one call: every register varies, and so do the
// interrupt and arithmetic flags; the direction flag is clear on entry, as
// the host keeps it, and the trap flag is clear.
CpuRegisters freshCallerRegisters(uint64_t& seed) {
    const uint64_t a = splitMix64(seed), b = splitMix64(seed), c = splitMix64(seed), d = splitMix64(seed);
    const auto w = [](uint64_t v, int k) { return static_cast<uint16_t>(v >> (16 * k)); };
    CpuRegisters r;
    r.ax = w(a, 0), r.axHigh = w(a, 1), r.bx = w(a, 2), r.bxHigh = w(a, 3);
    r.cx = w(b, 0), r.cxHigh = w(b, 1), r.dx = w(b, 2), r.dxHigh = w(b, 3);
    r.si = w(c, 0), r.siHigh = w(c, 1), r.di = w(c, 2), r.diHigh = w(c, 3);
    r.bp = w(d, 0), r.bpHigh = w(d, 1);
    const uint64_t e = splitMix64(seed);
    r.ds = w(e, 0), r.es = w(e, 1), r.fs = w(e, 2), r.gs = w(e, 3);
    const uint16_t f = w(splitMix64(seed), 0);
    r.spHigh = w(splitMix64(seed), 0);
    r.flags = static_cast<uint16_t>(kAlwaysOne |
                                    (f & (kCarry | kParity | kAdjust | kZero | kSign | kInterrupt | kOverflow)));
    return r;
}

// Whether the operation of a slot has out-pointers: only those calls pay
// for working out their targets.
bool writesThroughPointers(int slot) {
    // Built once, on first use, by asking outTargets about each slot with no words: only whether
    // the list is empty matters here, not the addresses in it.
    static const std::array<bool, drv::kEntryCount> table = [] {
        std::array<bool, drv::kEntryCount> t{};
        for (int k = 0; k < drv::kEntryCount; ++k) t[static_cast<size_t>(k)] = !outTargets(k, {}).empty();
        return t;
    }();
    // The index is not checked here; call() has already refused slots outside the table.
    return table[static_cast<size_t>(slot)];
}

std::string slotName(int slot) {
    return std::string(drv::kEntryTable[static_cast<size_t>(slot)].name) + " (slot " + std::to_string(slot) + ")";
}

}  // namespace

ImageDriver::ImageDriver(pc::Machine& machine, const std::string& imagePath)
    : ImageDriver(machine, MzImage::readFile(imagePath), imagePath) {}

ImageDriver::ImageDriver(pc::Machine& machine, MzImage image, std::string imagePath)
    : machine_(machine), path_(std::move(imagePath)), image_(std::move(image)), cpu_(machine) {
    // The first allocation, as the native build's placeholder, so both PCs
    // get the same arena chain.
    // The load module and the extra memory its header asks for: the driver's
    // words that start at zero lie there, after the load module.
    if (image_.memoryParagraphs() > 0x1000)
        throw MzError(image_.name() + ": the load module and its extra memory (" +
                      std::to_string(image_.memoryParagraphs()) + " paragraphs) exceed one 64 KB segment");
    segment_ = allocateBlock(machine_, static_cast<uint16_t>(image_.memoryParagraphs()), "the driver image");
    // Both blocks before any byte is placed: a PC short of memory refuses the
    // load keeping neither block.
    try {
        stackSegment_ = allocateBlock(machine_, kStackParagraphs, "the host stack");
    } catch (const std::runtime_error&) {
        machine_.dos().release(segment_);
        throw;
    }
    const std::span<const uint8_t> module = image_.loadModule();
    machine_.memory().copyIn(pc::linear(segment_, 0), module.data(), module.size());
    for (const MzRelocation& r : image_.relocations()) {
        const uint32_t at = pc::linear(segment_, 0) + r.moduleOffset();
        machine_.memory().write16(at, static_cast<uint16_t>(machine_.memory().read16(at) + segment_));
    }
    machine_.memory().write8(stackSegment_, kReturnOffset, kHlt);  // every far call returns here
    entryTable_ = {segment_, kEntryTableOffset};
}

// The table holds 2-byte offsets, and every entry lies in the table's own segment. With the table
// at offset 0x73, slot 3 is read from 0x79. It is read from emulated memory at each call, so a
// change there takes effect at once.
FarAddress ImageDriver::entry(int slot) const {
    const auto off = static_cast<uint16_t>(entryTable_.off + 2 * slot);
    return {entryTable_.seg, machine_.memory().read16(entryTable_.seg, off)};
}

uint16_t ImageDriver::stackTopFor(size_t words) const {
    if (wrappedArguments_ < 0) return kStackTop;
    return static_cast<uint16_t>(2 * std::min(static_cast<size_t>(wrappedArguments_), words));
}

FarCallOutcome ImageDriver::callFar(FarAddress target, std::span<const uint16_t> words,
                                    std::span<const OutTarget> outTargets) {
    pc::Memory& mem = machine_.memory();
    uint16_t sp = stackTopFor(words.size());
    for (const uint16_t w : words) {
        sp = static_cast<uint16_t>(sp - 2);
        mem.write16(stackSegment_, sp, w);
    }
    // The far return address: the HLT. Below it the callee's frame never
    // wraps: SP stands in the segment's top part or far above offset 0.
    sp = static_cast<uint16_t>(sp - 4);
    mem.write16(stackSegment_, sp, kReturnOffset);
    mem.write16(stackSegment_, static_cast<uint16_t>(sp + 2), stackSegment_);

    caller_ = freshCallerRegisters(seed_);
    CpuRegisters r = caller_;
    r.ss = stackSegment_;
    r.sp = sp;
    r.cs = target.seg;
    r.ip = target.off;
    cpu_.setRegisters(r);
    const uint32_t stackBase = pc::linear(stackSegment_, 0);
    outTargetBytes_.clear();
    for (const OutTarget& t : outTargets)
        for (uint16_t i = 0; i < t.bytes; ++i)
            outTargetBytes_.push_back(pc::linear(t.seg, static_cast<uint16_t>(t.off + i)));
    cpu_.watchWrites(stackBase, sp, outTargetBytes_);
    last_ = {};
    machine_.beginCall();
    last_.instructions = cpu_.run();
    last_.clocks = cpu_.lastRunClocks();
    last_.after = cpu_.registers();
    last_.stackBytes = static_cast<uint16_t>(stackBase + sp - cpu_.lowestWrite());
    cpu_.watchWrites(0, 0);
    // sp + 4 is where SP stands once the return address is popped and no word
    // removed; a list that wraps wraps SP back.
    last_.bytesRemoved = static_cast<int16_t>(last_.after.sp - (sp + 4));
    return last_;
}

void ImageDriver::checkConvention(int slot, std::span<const uint16_t> words, bool wide) const {
    const CpuRegisters& a = last_.after;
    const CpuRegisters& b = caller_;
    std::string faults;
    auto fault = [&faults](const std::string& f) { faults += (faults.empty() ? "" : "; ") + f; };
    if (a.cs != stackSegment_ || a.ip != kReturnOffset + 1)
        fault("returned to " + hex4(a.cs) + ":" + hex4(static_cast<uint16_t>(a.ip - 1)) + " instead of the caller");
    if (a.ss != stackSegment_) fault("SS changed to " + hex4(a.ss));
    if (const int wanted = 2 * static_cast<int>(words.size()); last_.bytesRemoved != wanted)
        fault("SP moved by " + std::string(last_.bytesRemoved < 0 ? "" : "+") + std::to_string(last_.bytesRemoved) +
              " instead of removing " + std::to_string(wanted) + " bytes (SP " +
              hex4(a.sp) + ")");
    struct Kept {
        const char* name;
        uint16_t before, after;
        bool wideOnly;
    };
    const Kept kept[] = {
        {"BX", b.bx, a.bx, true},           {"CX", b.cx, a.cx, true},
        {"SI", b.si, a.si, false},          {"DI", b.di, a.di, true},
        {"BP", b.bp, a.bp, false},          {"DS", b.ds, a.ds, false},
        {"FS", b.fs, a.fs, true},           {"GS", b.gs, a.gs, true},
        {"EBX's high half", b.bxHigh, a.bxHigh, true}, {"ECX's high half", b.cxHigh, a.cxHigh, true},
        {"ESI's high half", b.siHigh, a.siHigh, false}, {"EDI's high half", b.diHigh, a.diHigh, true},
        {"EBP's high half", b.bpHigh, a.bpHigh, false}, {"ESP's high half", b.spHigh, a.spHigh, false}};
    for (const Kept& k : kept)
        if ((wide || !k.wideOnly) && k.before != k.after)
            fault(std::string(k.name) + " changed from " + hex4(k.before) + " to " + hex4(k.after));
    if (a.flags & kDirection) fault("returned with the direction flag set");
    if ((a.flags & kInterrupt) != (b.flags & kInterrupt))
        fault(std::string("returned with the interrupt flag ") + ((a.flags & kInterrupt) ? "set" : "clear") +
              " instead of " + ((b.flags & kInterrupt) ? "set" : "clear"));
    // The name is put together only for a fault: a call that keeps the
    // convention allocates nothing.
    if (!faults.empty()) throw ImageCallError((slot < 0 ? std::string("LoadEntry") : slotName(slot)) + ": " + faults);
}

// The segment is pushed first, so the two words lie in stack memory as an ordinary far pointer,
// offset below segment. AX is handed back without being judged here.
uint16_t ImageDriver::loadEntry(uint16_t seg, uint16_t off) {
    const uint16_t words[2] = {seg, off};
    try {
        callFar({segment_, 0}, words, outTargets(kLoadEntrySlot, words));
    } catch (const CpuFault& e) {
        throw ImageCallError(std::string("LoadEntry: ") + e.what());
    }
    checkConvention(-1, words, false);
    pc::Memory& mem = machine_.memory();
    // Read only after the convention check, so a breach leaves the former table address in place.
    // The block stores the offset word before the segment word.
    entryTable_ = {mem.read16(seg, static_cast<uint16_t>(off + kTableSegmentAt)),
                   mem.read16(seg, static_cast<uint16_t>(off + kTableOffsetAt))};
    return last_.after.ax;
}

std::optional<std::string> ImageDriver::unansweredHandshake(uint16_t seg, uint16_t off) const {
    const uint16_t reply = machine_.memory().read16(seg, off);
    const bool inside = entryTable_.seg == segment_ && entryTable_.off + 2u * drv::kEntryCount <= image_.loadModule().size();
    if (reply == kHandshakeReply && inside) return std::nullopt;
    char what[160];
    std::snprintf(what, sizeof what, "LoadEntry did not answer the handshake: replyCode %u%s, EntryTable at %04X:%04X%s",
                  reply, reply == kHandshakeReply ? "" : " (not 13)", entryTable_.seg, entryTable_.off,
                  inside ? "" : " (not inside the driver)");
    return what;
}

native::CallResult ImageDriver::call(int slot, std::span<const uint16_t> words) {
    // Both checks precede the call because the slot indexes the tables unchecked and the callee
    // removes a fixed number of words.
    if (slot < 0 || slot >= drv::kEntryCount) throw std::out_of_range("no slot " + std::to_string(slot));
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(slot)];
    if (words.size() != e.words)
        throw std::out_of_range(std::string(e.name) + " takes " + std::to_string(e.words) + " words, not " +
                                std::to_string(words.size()));
    try {
        // The temporary vector lives until the end of this statement, so the span made from it
        // stays valid throughout callFar.
        callFar(entry(slot), words, writesThroughPointers(slot) ? outTargets(slot, words) : std::vector<OutTarget>{});
    } catch (const CpuFault& f) {
        throw ImageCallError(slotName(slot) + ": " + f.what());
    }
    checkConvention(slot, words, true);
    return {last_.after.ax, last_.after.dx};
}

}  // namespace host
