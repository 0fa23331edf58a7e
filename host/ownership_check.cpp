/*
 * Checks that one driver call wrote only memory it may write and kept its DOS blocks in order. A
 * snapshot of memory, held blocks, video mode and log length is taken before the call. Afterwards
 * the permitted ranges are gathered, everything outside them is compared with the snapshot, and
 * the DOS arena chains of both moments are walked and matched against the blocks held. The
 * snapshot must come from the same PC, with the driver and stack segments already set. The later
 * step reuses a scratch buffer although it is const, so one checker must not run it from two
 * threads at once.
 */
#include "host/ownership_check.hpp"

#include <algorithm>
#include <cstring>

#include "driver/frame/entry_table.hpp"
#include "driver/state/graphics_state.hpp"
#include "host/image_driver.hpp"
#include "host/pc_compare.hpp"

namespace host {

using diff::MemoryRange;

namespace {

constexpr uint32_t kVideoBase = pc::linear(pc::kVideoSegment, 0);
constexpr uint8_t kMore = 'M', kLast = 'Z';
constexpr uint16_t kHandshakeBytes = 10;
constexpr uint16_t kRowCopyDescriptorBytes = 6;

// Addresses wrap at the end of memory: a word at the last byte takes its high byte from address 0.
// The mask needs the memory size to be a power of two.
uint16_t word(const uint8_t* mem, uint32_t at) {
    return static_cast<uint16_t>(mem[at & (pc::kMemorySize - 1)] | (mem[(at + 1) & (pc::kMemorySize - 1)] << 8));
}

// The arena chain as it lies in `mem`; false when it breaks off (a bad type
// byte or a block past the end of memory), with the arenas read up to there.
bool walkChain(const uint8_t* mem, const pc::MachineConfig& cfg, std::vector<OwnershipCheck::Arena>& out) {
    uint16_t header = cfg.firstArena;
    for (uint32_t n = 0; n < 0x10000; ++n) {
        const uint32_t at = header * 16u;
        const uint8_t type = mem[at];
        if (type != kMore && type != kLast) return false;
        const OwnershipCheck::Arena a{header, word(mem, at + 1), word(mem, at + 3)};
        out.push_back(a);
        // Kept in 32 bits so that a huge size fails the bound below instead of wrapping to a low
        // header. Header 0x1000 with size 0x20 leads to 0x1021, one paragraph being the header
        // itself. The arena that fails is already in the list.
        const uint32_t next = header + 1u + a.size;
        if (next > cfg.memoryEnd) return false;
        if (type == kLast) return true;
        header = static_cast<uint16_t>(next);
    }
    return false;
}

// Paragraphs of the block at `seg` by its arena header.
uint16_t blockParagraphs(const uint8_t* mem, uint16_t seg) {
    // The arena header is the paragraph just below the block, with its size at byte 3. Segment 0
    // would wrap to header 0xFFFF, so callers skip held blocks that are 0.
    return word(mem, static_cast<uint16_t>(seg - 1) * 16u + 3);
}

void addBlock(std::vector<MemoryRange>& allowed, uint16_t seg, uint32_t paragraphs) {
    const uint32_t base = pc::linear(seg, 0);
    // Clamped, so a nonsense size in a damaged header cannot give a range past the end of memory.
    allowed.push_back({base, std::min(base + paragraphs * 16u, pc::kMemorySize)});
}

// Looks only at calls logged from index `from` on, so the log must not be cleared between the
// snapshot and the check. The three functions allocate, free and resize a block.
bool madeMemoryCall(const std::vector<pc::ServiceCall>& log, size_t from) {
    for (size_t i = from; i < log.size(); ++i) {
        const uint8_t ah = log[i].in.ah();
        if (log[i].interrupt == 0x21 && (ah == 0x48 || ah == 0x49 || ah == 0x4A)) return true;
    }
    return false;
}

}  // namespace

HeldBlocks heldByNativeDriver() { return {drv::gs.zoomTableSeg, drv::gs.scratchSeg}; }

std::vector<OutTarget> outTargets(int slot, std::span<const uint16_t> words) {
    // A missing argument word reads as 0 instead of running off the span.
    auto at = [&words](size_t i) { return i < words.size() ? words[i] : uint16_t{0}; };
    if (slot == kLoadEntrySlot) return {{at(0), at(1), kHandshakeBytes}};
    if (slot < 0 || slot >= drv::kEntryCount) return {};
    const std::string name = drv::kEntryTable[static_cast<size_t>(slot)].name;
    // Far pointers arrive segment first: words 0 and 1 being 0x2000 and 0x0010 name 2000:0010.
    // Entries are matched by name, so renaming one in the table would lose its targets and have
    // its legitimate writes reported.
    if (name == "OpenDisplay" || name == "OpenTables") return {{at(0), at(1), 2}, {at(3), at(4), 1}};
    if (name == "GetScreenExtents") return {{at(0), at(1), 2}, {at(2), at(3), 2}};
    if (name == "CopyRows") return {{at(2), at(3), kRowCopyDescriptorBytes}};
    return {};
}

void OwnershipCheck::before(const pc::Machine& m, HeldBlocks held) {
    const uint8_t* mem = m.memory().data();
    memory_.resize(pc::kMemorySize);
    std::memcpy(memory_.data(), mem, pc::kMemorySize);
    held_ = held;
    graphics_ = m.bios().graphicsMode();
    // Marks where this call's own service calls will begin in the log.
    logSize_ = m.log().size();
}

std::string OwnershipCheck::after(const pc::Machine& m, HeldBlocks held, int slot,
                                  std::span<const uint16_t> words) const {
    const uint8_t* was = memory_.data();
    const uint8_t* now = m.memory().data();
    const std::vector<OutTarget> targets = outTargets(slot, words);
    std::vector<MemoryRange> allowed;

    // Either side counts, because a call that switches the mode has it set at only one end.
    if (frameBuffer_ == FrameBuffer::Always || graphics_ || m.bios().graphicsMode())
        allowed.push_back({kVideoBase, kVideoBase + pc::kVideoBytes});
    // The larger of the two sizes covers a block that was resized during the call.
    addBlock(allowed, driverSeg_, std::max(blockParagraphs(was, driverSeg_), blockParagraphs(now, driverSeg_)));
    addBlock(allowed, stackSeg_, ImageDriver::kStackParagraphs);
    // Blocks held before the call include those it frees, and blocks held after it those it takes;
    // both may be written meanwhile.
    for (const uint16_t seg : {held_.zoomTable, held_.scratch, held.zoomTable, held.scratch})
        if (seg != 0) addBlock(allowed, seg, std::max(blockParagraphs(was, seg), blockParagraphs(now, seg)));
    for (const OutTarget& t : targets)
        for (uint16_t i = 0; i < t.bytes; ++i) {
            // The offset wraps inside its segment, so two bytes at offset 0xFFFF are 0xFFFF and 0.
            // That is why the target is added byte by byte and not as one range.
            const uint32_t at = pc::linear(t.seg, static_cast<uint16_t>(t.off + i));
            allowed.push_back({at, at + 1});
        }

    // The chain as DOS left it: the host's own writes through the
    // out-pointers (which may land on an arena header) taken back out.
    const bool memoryCall = madeMemoryCall(m.log(), logSize_);
    const uint8_t* dosView = now;
    if (!targets.empty()) {
        dosView_.assign(now, now + pc::kMemorySize);
        dosView = dosView_.data();
        for (const OutTarget& t : targets)
            for (uint16_t i = 0; i < t.bytes; ++i) {
                const uint32_t at = pc::linear(t.seg, static_cast<uint16_t>(t.off + i));
                dosView_[at] = was[at];
            }
    }
    std::vector<Arena> chainWas, chainNow;
    const bool intactWas = walkChain(was, m.config(), chainWas);
    const bool intactNow = walkChain(dosView, m.config(), chainNow);
    // Both chains are needed, since splitting or joining blocks leaves a header in only one of
    // them. Header 0x1234 permits 0x12340 up to, but not including, 0x12350.
    if (memoryCall)
        for (const std::vector<Arena>* chain : {&chainWas, &chainNow})
            for (const Arena& a : *chain) allowed.push_back({a.header * 16u, a.header * 16u + 16u});

    std::string breaches;
    auto breach = [&breaches](const std::string& b) { breaches += (breaches.empty() ? "" : "\n") + b; };

    const std::vector<MemoryRange> checked = diff::rangesOutside(allowed);
    const diff::MemoryDifference d = diff::diffMemory(was, now, checked);
    if (d.count != 0) {
        // The comparison supplies the first address and the count, so the last one is found by
        // scanning again from the first.
        uint32_t last = d.first;
        for (const MemoryRange& r : checked)
            for (uint32_t a = std::max(r.begin, d.first); a < r.end; ++a)
                if (was[a] != now[a]) last = a;
        // Named by the chain as it stood before the call.
        std::vector<pc::Dos::Arena> chain;
        for (const Arena& a : chainWas)
            chain.push_back({a.header, static_cast<char>(was[a.header * 16u]), a.owner, a.size});
        breach("wrote " + std::to_string(d.count) + " byte(s) it does not own, the first at " +
               diff::describeAddress(chain, !intactWas, 0, d.first, was[d.first], now[d.first], "before", "after") +
               ", the last at " + diff::hexWord(last, 5));
    }

    // With a broken chain the unread arenas would look like released blocks, so the block checks
    // need both chains whole.
    if (intactWas && intactNow) {
        // A header absent from the chain counts as not owned, which covers a freed block that was
        // joined to its neighbour.
        auto owned = [](const std::vector<Arena>& chain, uint16_t header) {
            for (const Arena& a : chain)
                if (a.header == header) return a.owner != 0;
            return false;
        };
        auto isHeld = [](HeldBlocks h, uint16_t seg) { return seg != 0 && (seg == h.zoomTable || seg == h.scratch); };
        // A newly owned header 0x2000 means block 0x2001, which must be one of the two blocks held
        // after the call.
        for (const Arena& a : chainNow) {
            const auto seg = static_cast<uint16_t>(a.header + 1);
            if (a.owner != 0 && !owned(chainWas, a.header) && !isHeld(held, seg))
                breach("took DOS block " + diff::hexWord(seg) + " (" + std::to_string(a.size) +
                       " paragraphs) and does not hold it");
        }
        // Judged by the blocks held before the call, since the driver has normally cleared its
        // record of a block it freed.
        for (const Arena& a : chainWas) {
            const auto seg = static_cast<uint16_t>(a.header + 1);
            if (a.owner != 0 && !owned(chainNow, a.header) && !isHeld(held_, seg))
                breach("released DOS block " + diff::hexWord(seg) + " that it did not hold");
        }
        for (const uint16_t seg : {held.zoomTable, held.scratch})
            if (seg != 0 && !owned(chainNow, static_cast<uint16_t>(seg - 1)))
                breach("holds block " + diff::hexWord(seg) + ", which DOS does not list as allocated");
        // The opposite leak: the driver dropped its record of the block while DOS still lists it
        // as allocated.
        for (const uint16_t seg : {held_.zoomTable, held_.scratch})
            if (seg != 0 && !isHeld(held, seg) && owned(chainNow, static_cast<uint16_t>(seg - 1)))
                breach("let go of block " + diff::hexWord(seg) + " without giving it back to DOS");
    }
    return breaches;
}

}  // namespace host
