// The DOS arena chain kept in emulated memory: a run of 16-byte headers from
// the first arena up to the end of conventional memory. Each header holds the
// type byte ('M' more follow, 'Z' last), the owner word (0 = free) and the
// size of its block in paragraphs, header excluded.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/memory.hpp"

namespace pc {

// Read-only walk of the chain.
class ArenaView {
public:
    static constexpr uint8_t kMore = 'M';
    static constexpr uint8_t kLast = 'Z';

    ArenaView(const Memory& mem, uint16_t first, uint16_t end) : view_(mem), first_(first), end_(end) {}

    uint16_t first() const { return first_; }

    uint8_t type(uint16_t header) const { return view_.read8(header, 0); }
    uint16_t owner(uint16_t header) const { return view_.read16(header, 1); }
    uint16_t size(uint16_t header) const { return view_.read16(header, 3); }
    bool isLast(uint16_t header) const { return type(header) == kLast; }
    uint16_t next(uint16_t header) const { return static_cast<uint16_t>(header + 1 + size(header)); }

    // Every header has a valid type byte, and every block ends within memory;
    // only an intact chain may be walked with next().
    bool intact() const;
    // The header of the block at segment `block`, if it is one of the chain.
    std::optional<uint16_t> findBlock(uint16_t block) const;
    // Paragraphs the block at `header` could grow to by taking in the free
    // arenas that directly follow it.
    uint16_t reach(uint16_t header) const;

private:
    const Memory& view_;
    uint16_t first_;
    uint16_t end_;
};

// The chain with the changes the memory services make to it.
class ArenaChain : public ArenaView {
public:
    ArenaChain(Memory& mem, uint16_t first, uint16_t end) : ArenaView(mem, first, end), mem_(mem) {}

    void setOwner(uint16_t header, uint16_t owner) { mem_.write16(header, 1, owner); }
    // Writes a complete header, clearing its reserved bytes and name.
    void writeHeader(uint16_t header, uint8_t type, uint16_t owner, uint16_t size);
    // Joins the free arenas directly following `header` into it.
    void absorbFollowingFree(uint16_t header);
    // Cuts the block at `header` down to `paragraphs`, the rest becoming a
    // free arena; no effect when there is no room for a header.
    void split(uint16_t header, uint16_t paragraphs);

private:
    Memory& mem_;
};

}  // namespace pc
