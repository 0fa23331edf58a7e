// Comparison of two emulated PCs that run the two builds of the driver: their
// memory outside the ranges where the builds differ by construction, the DOS
// output and the service calls. The differential test harness and the
// fuzzers report through it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/image_driver.hpp"
#include "pc/services.hpp"

namespace host {

// A DOS block of `paragraphs` on a PC; std::runtime_error naming `what` and
// DOS's error when it is refused.
uint16_t allocateBlock(pc::Machine& m, uint16_t paragraphs, const char* what);
// The same block on two PCs set up alike; std::logic_error when their
// segments differ.
uint16_t allocateOnBoth(pc::Machine& a, pc::Machine& b, uint16_t paragraphs, const char* what);

}  // namespace host

namespace host::diff {

// Linear addresses [begin, end).
struct MemoryRange {
    uint32_t begin, end;
};

// Where a native PC and an image PC differ by nature: the driver's block at
// its current size (the image on one PC, a placeholder on the other) and the
// image host's stack block. Their arena headers are not part of them.
std::vector<MemoryRange> rangesOfTheBuilds(const pc::Machine& imagePc, const ImageDriver& driver);

// The complement of `skipped` within the 1 MiB, in address order.
std::vector<MemoryRange> rangesOutside(std::vector<MemoryRange> skipped);

struct MemoryDifference {
    uint32_t count = 0;  // differing bytes
    uint32_t first = 0;  // lowest differing address, when count > 0
};

MemoryDifference diffMemory(const uint8_t* a, const uint8_t* b, std::span<const MemoryRange> compared);
// Copies `from` onto `to` over the compared ranges.
void levelMemory(uint8_t* to, const uint8_t* from, std::span<const MemoryRange> compared);

// "0xB80A3 (native 0x01, image 0x00), frame buffer offset 0x00A3, pixel x=..."
// or the arena, block and offset the address lies in (by `chainOf`'s chain).
std::string describeAddress(const pc::Machine& chainOf, uint16_t hostSeg, uint32_t addr, uint8_t nativeByte,
                            uint8_t imageByte, const char* nativeLabel = "native", const char* imageLabel = "image");
// The same by a chain given as it stood (`damaged`: it broke off after these).
std::string describeAddress(std::span<const pc::Dos::Arena> chain, bool damaged, uint16_t hostSeg, uint32_t addr,
                            uint8_t nativeByte, uint8_t imageByte, const char* nativeLabel, const char* imageLabel);

// The registers the services take (AX BX CX DX DS ES) and give back (AX BX CX
// DX, carry) are equal. SI, DI and BP are neither read nor set by them, and
// the image reaches the int with whatever they hold at that point.
bool sameService(const pc::ServiceCall& a, const pc::ServiceCall& b);
std::string describeService(const pc::ServiceCall& c);

// Service calls a[fromA..] against b[fromB..]; one line per differing call,
// empty when they agree.
std::string diffServiceLogs(const std::vector<pc::ServiceCall>& a, size_t fromA,
                            const std::vector<pc::ServiceCall>& b, size_t fromB);

std::string hexWord(uint32_t v, int digits = 4);

}  // namespace host::diff
