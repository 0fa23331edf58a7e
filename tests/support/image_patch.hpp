// Test-only surgery on a loaded image: a few bytes of code placed where the
// driver's segment reaches them, and EntryTable slots pointed at them, to see
// that the host's convention and fault checks catch a misbehaving entry.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>

#include "host/image_driver.hpp"

namespace t3100test {

// Copies `code` into the unused low part of the host stack block and returns
// its offset within the driver's segment.
uint16_t placeCode(host::ImageDriver& image, std::initializer_list<uint8_t> code);
uint16_t placeCode(host::ImageDriver& image, std::span<const uint8_t> code);

// Points EntryTable slot `slot` of the loaded image at `offset`.
void redirectEntry(host::ImageDriver& image, int slot, uint16_t offset);

}  // namespace t3100test
