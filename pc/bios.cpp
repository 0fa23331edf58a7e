/*
 * Keeps the video mode, the active page and one cursor per page, and answers int 10h from that
 * state alone. Setting a mode resets page and cursors; functions without a case leave registers
 * and state unchanged.
 */
#include <algorithm>

#include "pc/services.hpp"

namespace pc {

namespace {
constexpr uint8_t kPageCount = 8;
constexpr uint8_t kGraphicsMode = 0x74;
constexpr uint8_t kKeepMemoryFlag = 0x80;

uint8_t textColumns(uint8_t mode) {
    switch (mode) {
    case 0x00: case 0x01: case 0x04: case 0x05: case 0x0D: return 40;
    default:
        return 80;
    }
}

void homeCursors(uint8_t (&rows)[kPageCount], uint8_t (&columns)[kPageCount]) {
    std::fill(std::begin(rows), std::end(rows), 0);
    std::fill(std::begin(columns), std::end(columns), 0);
}
}  // namespace

VideoBios::VideoBios(Memory& mem, const MachineConfig& cfg) : mem_(mem), cfg_(cfg) {}

void VideoBios::reset() {
    mode_ = cfg_.startVideoMode;
    // Masking keeps the configured page within 0 to 7, so 9 becomes 1.
    page_ = cfg_.startVideoPage & (kPageCount - 1);
    homeCursors(cursorRow_, cursorCol_);
}

void VideoBios::int10(Regs& r) {
    switch (r.ah()) {
    case 0x00:
        mode_ = r.al() & 0x7F;
        page_ = 0;
        homeCursors(cursorRow_, cursorCol_);
        // Bit 7 of AL asks to keep the picture: 0x74 clears the frame buffer, while 0xF4 sets the
        // same mode and leaves it.
        if (mode_ == kGraphicsMode && !(r.al() & kKeepMemoryFlag)) {
            std::fill_n(mem_.videoMemory(), kVideoBytes, 0);
        }
        break;
    case 0x02:
        // BH indexes the cursor arrays, so larger page numbers must be ignored.
        if (r.bh() < kPageCount) {
            cursorRow_[r.bh()] = r.dh();
            cursorCol_[r.bh()] = r.dl();
        }
        break;
    case 0x05:
        if (r.al() < kPageCount) page_ = r.al();
        break;
    case 0x0F:
        r.setAl(mode_);
        r.setAh(textColumns(mode_));
        r.setBh(page_);
        break;
    default:
        break;
    }
}

}  // namespace pc
