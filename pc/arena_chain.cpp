/*
 * Walks and edits the run of headers that lies inside emulated memory itself, where each header is
 * found by adding the previous block's size. intact() has to succeed before the other walks follow
 * the chain. Allocation and resizing first merge with absorbFollowingFree, then cut with split.
 */
#include "pc/arena_chain.hpp"

namespace pc {

void ArenaChain::writeHeader(uint16_t header, uint8_t type, uint16_t owner, uint16_t size) {
    mem_.write8(header, 0, type);
    mem_.write16(header, 1, owner);
    mem_.write16(header, 3, size);
    for (uint16_t off = 5; off < 16; ++off) mem_.write8(header, off, 0);
}

bool ArenaView::intact() const {
    uint32_t header = first_;
    for (;;) {
        if (header >= end_) return false;
        const uint8_t t = type(static_cast<uint16_t>(header));
        if (t != kMore && t != kLast) return false;
        // The sum needs 32 bits: size 0xFFFF at header 0x0100 gives 0x10100 and fails the test
        // below, where 16 bits would wrap back to 0x0100.
        const uint32_t after = header + 1 + size(static_cast<uint16_t>(header));
        if (after > end_) return false;
        if (t == kLast) return true;
        header = after;  // strictly increasing, so the walk ends
    }
}

std::optional<uint16_t> ArenaView::findBlock(uint16_t block) const {
    const auto wanted = static_cast<uint16_t>(block - 1);
    for (uint16_t header = first_;; header = next(header)) {
        if (header == wanted) return header;
        // Headers ascend, so a walk that has passed the wanted segment cannot meet it later.
        if (header > wanted || isLast(header)) return std::nullopt;
    }
}

uint16_t ArenaView::reach(uint16_t header) const {
    uint32_t total = size(header);
    for (uint16_t h = header; !isLast(h) && owner(next(h)) == 0; h = next(h)) {
        total += 1u + size(next(h));
    }
    return static_cast<uint16_t>(total);
}

void ArenaChain::absorbFollowingFree(uint16_t header) {
    while (!isLast(header) && owner(next(header)) == 0) {
        const uint16_t follower = next(header);
        // Taking over the follower's type makes this arena the last once it swallows the 'Z' one,
        // which also ends the loop.
        mem_.write8(header, 0, type(follower));
        mem_.write16(header, 3, static_cast<uint16_t>(size(header) + 1 + size(follower)));
    }
}

void ArenaChain::split(uint16_t header, uint16_t paragraphs) {
    const uint16_t whole = size(header);
    if (whole <= paragraphs) return;
    // Cutting 10 paragraphs to 4 puts the new header at header + 5 with size 5. It must be written
    // before the type below changes, because it inherits the block's old type.
    const auto rest = static_cast<uint16_t>(header + 1 + paragraphs);
    writeHeader(rest, type(header), 0, static_cast<uint16_t>(whole - paragraphs - 1));
    mem_.write8(header, 0, kMore);
    mem_.write16(header, 3, paragraphs);
}

}  // namespace pc
