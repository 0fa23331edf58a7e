#include "native/native_driver.hpp"

#include <cstring>

#include "driver/frame/entry_table.hpp"
#include "driver/frame/texts.hpp"
#include "driver/port/port.hpp"
#include "native/binding.hpp"
#include "t3100_image_layout.hpp"

namespace native {

NativeDriver::NativeDriver(pc::Machine& machine) : machine_(machine) {
    if (bound().machine != nullptr) throw std::logic_error("another NativeDriver is active");
    resetDriverState();
    const uint16_t paragraphs = static_cast<uint16_t>((t3100_image::kImageBytes + 15) / 16);
    uint16_t largest = 0;
    if (machine_.dos().allocate(paragraphs, &segment_, &largest) != 0)
        throw std::runtime_error("no DOS memory for the driver");
    // The image host's second block is its stack (host/image_driver.cpp): take one
    // of the same size so both PCs keep identical arena chains.
    if (uint16_t stack = 0; machine_.dos().allocate(kHostStackParagraphs, &stack, &largest) != 0)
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

namespace {

constexpr size_t mostWords() {
    size_t most = 2;  // LoadEntry's
    for (const drv::EntryInfo& e : drv::kEntryTable) most = e.words > most ? e.words : most;
    return most;
}
constexpr size_t kMostWords = mostWords();

[[noreturn, gnu::cold, gnu::noinline]] void refuseSlot(int slot) {
    throw std::out_of_range("no slot " + std::to_string(slot));
}

[[noreturn, gnu::cold, gnu::noinline]] void refuseWords(const drv::EntryInfo& e) {
    throw std::out_of_range(std::string(e.name) + " takes " + std::to_string(e.words) + " words");
}

}  // namespace

uint32_t NativeDriver::enter(drv::EntryFn fn, const uint16_t* raw, const char* operation) {
    // The PC's per-call bookkeeping begins at the call's first service
    // (native/port_services.cpp), so only a call that asked for one can
    // have passed a bound.
    Binding& b = bound();
    b.callUsedServices = false;
    const uint32_t r = fn(raw);
    if (b.callUsedServices) [[unlikely]]
        checkServiceBounds(operation);
    return r;
}

uint16_t NativeDriver::loadEntry(uint16_t seg, uint16_t off) {
    const uint16_t raw[2] = {off, seg};  // stack order: offset pushed last
    return static_cast<uint16_t>(enter(&drv::op_LoadEntry, raw, "LoadEntry"));
}

void NativeDriver::checkServiceBounds(const char* operation) const {
    if (!machine_.serviceFault().empty()) throw std::runtime_error(std::string(operation) + ": " + machine_.serviceFault());
}

CallResult NativeDriver::call(int slot, std::span<const uint16_t> words) {
    if (static_cast<unsigned>(slot) >= static_cast<unsigned>(drv::kEntryCount)) [[unlikely]]
        refuseSlot(slot);
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(slot)];
    if (words.size() != e.words) [[unlikely]]
        refuseWords(e);
    // The entry sees the words as they lie on the host's stack: last pushed first.
    uint16_t raw[kMostWords];
    const uint16_t* from = words.data();
    for (uint16_t* to = raw + words.size(); to != raw;) *--to = *from++;
    const uint32_t r = enter(e.fn, raw, e.name);
    return {static_cast<uint16_t>(r), static_cast<uint16_t>(r >> 16)};
}

}  // namespace native
