// LoadEntry: the host's one call before any operation. It fills the
// HandshakeBlock, and unless the host said 0xA55A it shrinks the driver's DOS
// block to what the driver occupies and prints the banner.
#include "driver/port/entry_args.hpp"
#include "driver/frame/texts.hpp"
#include "driver/port/port.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv {
namespace {

constexpr uint16_t kReplyCode = 13;
constexpr uint16_t kEntryTableOffset = 0x73;
constexpr uint16_t kQuietMagic = 0xA55A;
constexpr uint16_t kLoudMagic = 0xA55B;

// Handshake block fields.
constexpr uint16_t kReplyCodeAt = 0, kTableOffsetAt = 2, kTableSegmentAt = 4, kMagicAt = 6,
                   kReplyWordAt = 8;

uint16_t driverParagraphs() {
    return static_cast<uint16_t>(port::dataAreaParagraph() + port::dataAreaBytes() / 16 + 2);
}

}  // namespace
}  // namespace drv

extern "C" uint32_t op_LoadEntry(port::ArgWords raw) {
    using namespace drv;
    const FarPtr block = EntryArgs<2>{raw}.far(0);
    const uint16_t magic = port::farRead16(block.seg, static_cast<uint16_t>(block.off + kMagicAt));
    if (magic == kQuietMagic || magic == kLoudMagic)
        port::farWrite16(block.seg, static_cast<uint16_t>(block.off + kReplyWordAt), kHandshakeReply);

    const uint16_t paragraphs = driverParagraphs();
    const uint16_t segment = port::driverSegment();
    if (magic != kQuietMagic) {
        port::Regs resize{.ax = 0x4A00, .bx = paragraphs, .es = segment};
        port::dosCall(resize);  // a refused resize leaves the block as it was
        port::Regs print{.ax = 0x0900, .dx = kBannerOffset};
        port::dosCall(print);
    }
    port::farWrite16(block.seg, static_cast<uint16_t>(block.off + kReplyCodeAt), kReplyCode);
    port::farWrite16(block.seg, static_cast<uint16_t>(block.off + kTableOffsetAt), kEntryTableOffset);
    port::farWrite16(block.seg, static_cast<uint16_t>(block.off + kTableSegmentAt), segment);
    return paragraphs;
}
