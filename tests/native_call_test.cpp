// NativeDriver::call: what it refuses, and the emulated PC's bounds on the
// services one call and one run may ask for, which count from the call's
// own first service whatever the calls before it asked.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "driver/frame/entry_table.hpp"
#include "host/driver_session.hpp"

namespace {

const int kOpenDisplay = drv::findEntry("OpenDisplay");
const int kCloseDisplay = drv::findEntry("CloseDisplay");
const int kNullEntry = drv::findEntry("NullEntry");
const int kGetColor = drv::findEntry("GetColor");
constexpr uint16_t kNullWords[3] = {1, 2, 3};

void callsWithoutServices(host::DriverSession& s) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NO_THROW(s.call(kNullEntry, kNullWords));
        EXPECT_NO_THROW(s.call(kGetColor, {}));
    }
}

// maxZoom 1, the out-pointers into the host data block.
std::array<uint16_t, 5> openDisplayWords(const host::DriverSession& s) {
    return {s.hostSeg(), host::HostLayout::kScratchSegOut, 1, s.hostSeg(), host::HostLayout::kOpenStatus};
}

// The service calls OpenDisplay and then CloseDisplay ask for on a fresh PC.
struct Counts {
    size_t open, close;
};
Counts serviceCounts() {
    host::DriverSession s(host::Build::Native);
    const size_t before = s.machine().log().size();
    s.call(kOpenDisplay, openDisplayWords(s));
    const size_t opened = s.machine().log().size();
    s.call(kCloseDisplay, {});
    return {opened - before, s.machine().log().size() - opened};
}

std::string failureOf(host::DriverSession& s, int slot, std::span<const uint16_t> words) {
    try {
        s.call(slot, words);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(NativeCall, RefusesSlotsAndWordCountsOutsideTheEntryTable) {
    host::DriverSession s(host::Build::Native);
    EXPECT_THROW(s.call(drv::kEntryCount, {}), std::out_of_range);
    EXPECT_THROW(s.call(-1, {}), std::out_of_range);
    const uint16_t two[2] = {1, 2};
    EXPECT_THROW(s.call(kNullEntry, two), std::out_of_range);
    EXPECT_THROW(s.call(kGetColor, kNullWords), std::out_of_range);
    EXPECT_NO_THROW(s.call(kNullEntry, kNullWords));
}

TEST(NativeCall, PerCallBoundCountsFromTheCallsOwnFirstService) {
    const Counts n = serviceCounts();
    ASSERT_GT(n.open, 1u);
    ASSERT_GT(n.close, 0u);
    ASSERT_LE(n.close, n.open);
    {
        // Exactly OpenDisplay's own services: those of the calls before do
        // not count, nor do the calls between that ask for none.
        host::DriverSession s(host::Build::Native, host::configuredImagePath(),
                              {.serviceCallsPerCall = static_cast<uint32_t>(n.open)});
        for (int round = 0; round < 2; ++round) {
            callsWithoutServices(s);
            EXPECT_EQ(failureOf(s, kOpenDisplay, openDisplayWords(s)), "") << "round " << round;
            callsWithoutServices(s);
            EXPECT_EQ(failureOf(s, kCloseDisplay, {}), "") << "round " << round;
        }
    }
    host::DriverSession s(host::Build::Native, host::configuredImagePath(),
                          {.serviceCallsPerCall = static_cast<uint32_t>(n.open - 1)});
    EXPECT_EQ(failureOf(s, kOpenDisplay, openDisplayWords(s)),
              "OpenDisplay: more than " + std::to_string(n.open - 1) + " service calls in one call");
    // The fault belongs to that call: the next ones, with services or
    // without, start afresh.
    callsWithoutServices(s);
    EXPECT_EQ(failureOf(s, kCloseDisplay, {}), "");
}

TEST(NativeCall, RunBoundCountsEveryServiceOfTheRun) {
    const Counts n = serviceCounts();
    const auto run = static_cast<uint32_t>(2 * n.open + n.close);
    host::DriverSession s(host::Build::Native, host::configuredImagePath(), {.serviceCallsPerRun = run});
    for (const int slot : {kOpenDisplay, kCloseDisplay, kOpenDisplay}) {
        callsWithoutServices(s);
        const std::array<uint16_t, 5> open = openDisplayWords(s);
        const std::span<const uint16_t> words = slot == kOpenDisplay ? std::span<const uint16_t>(open) : std::span<const uint16_t>();
        EXPECT_EQ(failureOf(s, slot, words), "") << drv::kEntryTable[static_cast<size_t>(slot)].name;
    }
    callsWithoutServices(s);
    EXPECT_EQ(failureOf(s, kCloseDisplay, {}),
              "CloseDisplay: more than " + std::to_string(run) + " service calls in the run");
    callsWithoutServices(s);
}

}  // namespace
