#include "tests/support/image_patch.hpp"

#include <stdexcept>

namespace t3100test {

namespace {
// Far below the stack's few used words (under ImageDriver::kStackTop) and the HLT.
constexpr uint16_t kCodeOffset = 0x100;
}  // namespace

uint16_t placeCode(host::ImageDriver& image, std::initializer_list<uint8_t> code) {
    return placeCode(image, std::span<const uint8_t>(code.begin(), code.size()));
}

uint16_t placeCode(host::ImageDriver& image, std::span<const uint8_t> code) {
    const uint32_t distance = (image.stackSegment() - image.segment()) * 16u + kCodeOffset;
    if (distance + code.size() > 0x10000) throw std::logic_error("stack block out of the driver segment's reach");
    uint16_t off = kCodeOffset;
    for (const uint8_t b : code) image.machine().memory().write8(image.stackSegment(), off++, b);
    return static_cast<uint16_t>(distance);
}

void redirectEntry(host::ImageDriver& image, int slot, uint16_t offset) {
    const host::FarAddress table = image.entryTable();
    image.machine().memory().write16(table.seg, static_cast<uint16_t>(table.off + 2 * slot), offset);
}

}  // namespace t3100test
