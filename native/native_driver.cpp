#include "native/native_driver.hpp"

#include <cstring>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "driver/frame/texts.hpp"
#include "driver/port/port.hpp"
#include "native/binding.hpp"
#include "t3100_image_layout.hpp"

namespace native {

NativeDriver::NativeDriver(pc::Machine& machine) : machine_(machine) {
    if (bound().machine != nullptr) throw std::logic_error("another NativeDriver is active");
    resetDriverState();
    const uint16_t paragraphs = static_cast<uint16_t>((t3100_image::kLoadModuleBytes + 15) / 16);
    uint16_t largest = 0;
    if (machine_.dos().allocate(paragraphs, &segment_, &largest) != 0)
        throw std::runtime_error("no DOS memory for the driver");
    // The image host's second block is its stack (host/image_driver.cpp): take one
    // of the same 0x100 paragraphs so both PCs keep identical arena chains.
    if (uint16_t stack = 0; machine_.dos().allocate(0x100, &stack, &largest) != 0)
        throw std::runtime_error("no DOS memory for the host stack");
    // The header's banner is what LoadEntry prints through DOS.
    machine_.memory().copyIn(pc::linear(segment_, drv::kBannerOffset), drv::kDriverBanner.text,
                             drv::kBannerBytes);
    bound() = {&machine_, segment_};
    port::g_memory = machine_.memory().cells();
}

NativeDriver::~NativeDriver() {
    bound() = {};
    port::g_memory = nullptr;
}

uint16_t NativeDriver::loadEntry(uint16_t seg, uint16_t off) {
    const uint16_t raw[2] = {off, seg};  // stack order: offset pushed last
    machine_.beginCall();
    const auto ax = static_cast<uint16_t>(drv::op_LoadEntry(raw));
    checkServiceBounds("LoadEntry");
    return ax;
}

void NativeDriver::checkServiceBounds(const char* operation) const {
    if (!machine_.serviceFault().empty()) throw std::runtime_error(std::string(operation) + ": " + machine_.serviceFault());
}

CallResult NativeDriver::call(int slot, std::span<const uint16_t> words) {
    if (slot < 0 || slot >= drv::kEntryCount) throw std::out_of_range("no slot " + std::to_string(slot));
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(slot)];
    if (words.size() != e.words)
        throw std::out_of_range(std::string(e.name) + " takes " + std::to_string(e.words) + " words");
    // The entry sees the words as they lie on the host's stack: last pushed first.
    uint16_t raw[16] = {};
    for (size_t i = 0; i < words.size(); ++i) raw[words.size() - 1 - i] = words[i];
    machine_.beginCall();
    const uint32_t r = e.fn(raw);
    checkServiceBounds(e.name);
    return {static_cast<uint16_t>(r), static_cast<uint16_t>(r >> 16)};
}

}  // namespace native
