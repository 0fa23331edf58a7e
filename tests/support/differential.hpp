// Differential harness: the same call sequence on both builds of the driver,
// one comparison after every call.
//
// Both owns two emulated PCs with the same configuration: the native driver
// runs on one, the real-mode image T3100.DRV through the emulated CPU on the
// other. Each PC gets the same DOS blocks in the same order (driver, host
// stack, host data), so every address means the same on both. After each call
// Both compares (host::PcComparer) the results the entry defines, the whole
// 1 MiB except the driver's own block and the image host's stack block, the
// DOS output text, the service calls and the driver's own state item by
// item; any difference is a test failure naming the call and its arguments.
//
//   t3100test::Both both;
//   both.call("SetColor", {0});
//   EXPECT_EQ(both.call("GetColor", {}).ax & 0xFF, 0x00);
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/image_driver.hpp"
#include "host/image_path.hpp"
#include "host/pc_comparer.hpp"
#include "native/native_driver.hpp"
#include "pc/services.hpp"

namespace t3100test {

struct BothOptions {
    pc::MachineConfig config{};
    bool runLoadEntry = true;  // LoadEntry with magic 0xA55A at construction
    uint16_t hostParagraphs = 0x1000;
    // A second host block taken before the driver's, so that the driver lies
    // above it (0: none). The fuzzers' layout: with 0x1000 paragraphs the
    // driver starts above the first 64 KB.
    uint16_t lowHostParagraphs = 0;
    std::string imagePath = host::configuredImagePath();
    // The seed of the values the 80286 mode gives the flags the 80286 leaves
    // undefined (host::Cpu286Settings). By default each Both draws its own:
    // T3100_FLAG_SEED when set, else one made from the running test's name
    // and how many Both it made before, so that tests differ and each
    // repeats. Failures name it.
    std::optional<uint64_t> flagSeed;
};

class Both {
public:
    static constexpr uint16_t kQuietMagic = 0xA55A;
    // Where the constructor's LoadEntry puts its HandshakeBlock in the host
    // block (10 bytes); nothing reads it afterwards.
    static constexpr uint16_t kHandshakeOffset = 0;

    Both() : Both(BothOptions{}) {}
    explicit Both(const BothOptions& options);

    // One operation on both builds, by name or slot, argument words in push
    // order. Returns the native result. Throws
    // std::runtime_error when the image's call breaks
    // the calling convention or faults.
    native::CallResult call(const char* name, std::initializer_list<uint16_t> words);
    native::CallResult call(const char* name, std::span<const uint16_t> words);
    native::CallResult call(int slot, std::initializer_list<uint16_t> words);
    native::CallResult call(int slot, std::span<const uint16_t> words);
    // LoadEntry on both with the HandshakeBlock at seg:off; returns the
    // native AX.
    uint16_t loadEntry(uint16_t seg, uint16_t off);

    // Compares the two PCs and the driver's state now; false (after
    // reporting, and bringing the image's side level with the native one) on
    // a difference. Call it after changing either side by hand.
    bool compare(const std::string& what);

    // The host data block, the same segment on both PCs.
    uint16_t hostSeg() const { return hostSeg_; }
    // The block below the driver's (0 when BothOptions asked for none).
    uint16_t lowHostSeg() const { return lowHostSeg_; }
    void poke(uint16_t offset, std::span<const uint8_t> bytes);
    void poke(uint16_t offset, std::initializer_list<uint8_t> bytes);
    void pokeWord(uint16_t offset, uint16_t value);
    uint8_t hostByte(uint16_t offset) const;
    uint16_t hostWord(uint16_t offset) const;

    uint64_t flagSeed() const { return flagSeed_; }

    pc::Machine& native() { return native_; }
    pc::Machine& image() { return image_; }
    native::NativeDriver& nativeDriver() { return nativeDriver_; }
    host::ImageDriver& imageDriver() { return imageDriver_; }

    // The 32 KB frame buffer (native side; equal on both after every call).
    std::span<const uint8_t> frameBuffer() const;
    // Pixel of the 640 x 400 screen: row y at (y % 4) * 0x2000 + (y / 4) * 80,
    // bit 7 leftmost.
    bool pixel(int x, int y) const;


private:
    // The call as failures name it, with the image host's stack placement
    // when its argument list wraps (host::ImageDriver::setWrappedArguments).
    std::string describe(int slot, std::span<const uint16_t> words) const;
    // " (flag seed 0x...)", for every failure.
    std::string seedNote() const;
    // Reports each finding as a failure of `what`; false when there was one.
    bool report(const std::string& what, const std::vector<std::string>& findings);

    pc::Machine native_;
    pc::Machine image_;
    uint16_t lowHostSeg_;  // taken before the drivers' blocks
    native::NativeDriver nativeDriver_;
    host::ImageDriver imageDriver_;
    uint16_t hostSeg_ = 0;
    uint64_t flagSeed_ = 0;
    std::unique_ptr<host::PcComparer> comparer_;
};

// The image host's stack placement for call i of a seeded sequence
// (host::ImageDriver::setWrappedArguments): of every 14 calls in turn, 7 wrap
// the argument list at 0xFFFF after 0 ... 6 words, 7 call at the usual place.
inline int wrappedArgumentsForCall(int i, uint32_t seed) {
    const int k = static_cast<int>((static_cast<uint32_t>(i) * 5u + seed) % 14u);
    return k < 7 ? k : -1;
}

// An argument word from a signed value.
inline uint16_t word(int v) { return static_cast<uint16_t>(v); }

}  // namespace t3100test
