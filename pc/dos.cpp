/*
 * Serves DOS memory requests and string printing, either through int21 or by direct calls to the
 * allocation methods. The arena chain is not held in this object: each method builds a chain view
 * over emulated memory, which other code can overwrite, and so checks intact() before walking it.
 * Failures come back as DOS error codes, which int21 turns into carry and AX. Printed text gathers
 * in output_ until a bound stops it.
 */
#include <algorithm>

#include "pc/arena_chain.hpp"
#include "pc/services.hpp"

namespace pc {

namespace {
constexpr uint32_t kPrintScanLimit = 0x10000;  // one segment
}

Dos::Dos(Memory& mem, const MachineConfig& cfg) : mem_(mem), cfg_(cfg) {}

void Dos::reset() {
    ArenaChain chain(mem_, cfg_.firstArena, cfg_.memoryEnd);
    // Signed arithmetic lets a memoryEnd at or below firstArena clamp to 0. The defaults give
    // 0xA000 - 0x0100 - 1 = 0x9EFF paragraphs.
    const int span = cfg_.memoryEnd - cfg_.firstArena - 1;
    chain.writeHeader(cfg_.firstArena, ArenaChain::kLast, 0, static_cast<uint16_t>(std::max(span, 0)));
    clearOutput();
    clearOutputFault();
}

uint16_t Dos::allocate(uint16_t paragraphs, uint16_t* seg, uint16_t* largest) {
    ArenaChain chain(mem_, cfg_.firstArena, cfg_.memoryEnd);
    if (largest) *largest = 0;
    if (!chain.intact()) return kDosArenaDamaged;
    uint16_t biggest = 0;
    for (uint16_t header = chain.first();; header = chain.next(header)) {
        if (chain.owner(header) == 0) {
            // First fit: free neighbours are merged as the walk reaches them, so the merges stay
            // in the chain even when the request fails in the end.
            chain.absorbFollowingFree(header);
            if (chain.size(header) >= paragraphs) {
                chain.split(header, paragraphs);
                chain.setOwner(header, cfg_.ownerPsp);
                if (seg) *seg = static_cast<uint16_t>(header + 1);
                return 0;
            }
            biggest = std::max(biggest, chain.size(header));
        }
        if (chain.isLast(header)) break;
    }
    if (largest) *largest = biggest;
    return kDosNoMemory;
}

uint16_t Dos::release(uint16_t seg) {
    ArenaChain chain(mem_, cfg_.firstArena, cfg_.memoryEnd);
    if (!chain.intact()) return kDosArenaDamaged;
    const auto header = chain.findBlock(seg);
    if (!header) return kDosBadBlock;
    // The block is only marked free here; joining it to free neighbours is left to a later
    // allocate or resize.
    chain.setOwner(*header, 0);
    return 0;
}

uint16_t Dos::resize(uint16_t seg, uint16_t paragraphs, uint16_t* largest) {
    ArenaChain chain(mem_, cfg_.firstArena, cfg_.memoryEnd);
    if (largest) *largest = 0;
    if (!chain.intact()) return kDosArenaDamaged;
    const auto header = chain.findBlock(seg);
    if (!header) return kDosBadBlock;
    const uint16_t reach = chain.reach(*header);
    // Testing the reach before any change leaves the chain untouched when the request is refused.
    if (paragraphs > reach) {
        if (largest) *largest = reach;
        return kDosNoMemory;
    }
    // Merging also when shrinking keeps the remainder in one piece: a block of 10 followed by 20
    // free becomes 31, and cutting it to 4 leaves one free arena of 26.
    chain.absorbFollowingFree(*header);
    chain.split(*header, paragraphs);
    return 0;
}

std::vector<Dos::Arena> Dos::arenas(bool* damaged) const {
    const ArenaView chain(mem_, cfg_.firstArena, cfg_.memoryEnd);
    std::vector<Arena> list;
    const bool intact = chain.intact();
    if (damaged) *damaged = !intact;
    if (!intact) return list;
    for (uint16_t header = chain.first();; header = chain.next(header)) {
        list.push_back({header, static_cast<char>(chain.type(header)), chain.owner(header), chain.size(header)});
        if (chain.isLast(header)) break;
    }
    return list;
}

uint16_t Dos::largestFree() const {
    // Adjacent free arenas count as one block, as allocation would merge them.
    uint32_t run = 0, best = 0;
    bool inRun = false;
    for (const Arena& arena : arenas()) {
        if (arena.owner != 0) {
            inRun = false;
            continue;
        }
        // The header between two free arenas counts as usable space, so sizes 5 and 10 make a run
        // of 16.
        run = inRun ? run + 1 + arena.size : arena.size;
        inRun = true;
        best = std::max(best, run);
    }
    return static_cast<uint16_t>(best);
}

void Dos::print(uint16_t seg, uint16_t off) {
    for (uint32_t i = 0; i < kPrintScanLimit; ++i) {
        // The offset wraps at 16 bits, so a string running past 0xFFFF continues at the start of
        // its segment.
        const char c = static_cast<char>(mem_.read8(seg, static_cast<uint16_t>(off + i)));
        if (c == '$') return;
        // Both bounds are tested before the byte is added, so text up to the bound stays in
        // output_ and the fault tells the caller it was cut short.
        if (output_.size() - callOutputStart_ >= cfg_.dosOutputPerCall) {
            outputFault_ = "DOS output passed " + std::to_string(cfg_.dosOutputPerCall) + " bytes in one call";
            return;
        }
        if (output_.size() >= cfg_.dosOutputPerRun) {
            outputFault_ = "DOS output passed " + std::to_string(cfg_.dosOutputPerRun) + " bytes in the run";
            return;
        }
        output_ += c;
    }
}

void Dos::int21(Regs& r) {
    r.carry = false;
    uint16_t error = 0;
    switch (r.ah()) {
    case 0x09:
        print(r.ds, r.dx);
        r.setAl('$');
        return;
    case 0x48: {
        uint16_t seg = 0, largest = 0;
        error = allocate(r.bx, &seg, &largest);
        if (!error) r.ax = seg;
        // BX reports the largest block only for lack of memory; a damaged chain leaves it as it
        // was.
        if (error == kDosNoMemory) r.bx = largest;
        break;
    }
    case 0x49:
        error = release(r.es);
        break;
    case 0x4A: {
        uint16_t largest = 0;
        error = resize(r.es, r.bx, &largest);
        if (error == kDosNoMemory) r.bx = largest;
        break;
    }
    default:
        error = kDosBadFunction;
        break;
    }
    if (error) {
        r.carry = true;
        r.ax = error;
    }
}

}  // namespace pc
