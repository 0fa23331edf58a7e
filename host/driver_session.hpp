// One build of the driver in its own emulated PC, set up as a DOS host sets
// it up: the driver's block, the host's stack block and a host data block
// (in that order, so that both builds get the same DOS arena chain), then
// LoadEntry with loaderMagic 0xA55A. Script calls are made through it: the
// session places each call's data in the host data block, supplies the
// out-pointers and reads back what the driver wrote through them.
//
//   host::DriverSession s(host::Build::Image);   // T3100.DRV on the emulated CPU
//   for (const auto& c : host::script::parse(text).script.calls) s.run(c);
//   s.call(drv::findEntry("GetZoom"), {});       // or raw words by slot
//   s.videoMemory();                             // the 32 KB at 0xB800
//
// Image sessions may exist side by side; native ones one at a time, since
// the native driver's statics exist once.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/call_list.hpp"
#include "host/image_driver.hpp"
#include "host/image_path.hpp"
#include "host/script_parser.hpp"
#include "native/native_driver.hpp"
#include "pc/services.hpp"

namespace host {

enum class Build { Image, Native };
const char* buildName(Build b);

// Where the session keeps things in the host data block.
struct HostLayout {
    static constexpr uint16_t kParagraphs = 0x1000;  // 64 KB
    static constexpr uint16_t kHandshake = 0x0000;   // 10 bytes
    static constexpr uint16_t kScratchSegOut = 0x0010;
    static constexpr uint16_t kOpenStatus = 0x0012;
    static constexpr uint16_t kMaxXOut = 0x0014;
    static constexpr uint16_t kMaxYOut = 0x0016;
    static constexpr uint16_t kRowDescriptor = 0x0018;  // 3 words
    static constexpr uint16_t kData = 0x0100;            // each call's data from here on
    static constexpr uint16_t kQuietMagic = 0xA55A;
    // Written into the out-pointer targets before each call, so that a
    // result the driver left unwritten shows as such.
    static constexpr uint16_t kUnwrittenWord = 0xEEEE;
};
static_assert(HostLayout::kData + script::kDataCapacity <= 0x10000);

// What a script call pushed and got back.
struct CallRecord {
    CallWords words;  // in push order
    native::CallResult result;
    // Read back from the out-pointer targets the call had.
    uint16_t scratchSeg = 0;
    uint8_t openStatus = 0;
    uint16_t maxX = 0, maxY = 0;
    uint16_t descriptor[3] = {};
};

class DriverSession {
public:
    // `instructionLimit` bounds each image call, LoadEntry included.
    explicit DriverSession(Build build, const std::string& imagePath = host::configuredImagePath(),
                           const pc::MachineConfig& config = {},
                           uint64_t instructionLimit = Cpu::kDefaultInstructionLimit);
    // An image session on an image already read from `imagePath`.
    DriverSession(const MzImage& image, const std::string& imagePath, const pc::MachineConfig& config = {},
                  uint64_t instructionLimit = Cpu::kDefaultInstructionLimit);
    ~DriverSession();
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    Build build() const { return build_; }
    pc::Machine& machine() { return machine_; }
    const pc::Machine& machine() const { return machine_; }
    uint16_t hostSeg() const { return hostSeg_; }
    uint16_t loadEntryResult() const { return loadAx_; }
    // Bytes of the image's load module (image sessions; 0 natively).
    uint32_t imageBytes() const { return image_ ? static_cast<uint32_t>(image_->image().loadModule().size()) : 0; }

    // One parsed script call. Throws native::NotBuilt for an operation not
    // built yet; on the image, ImageCallError when the call faults or breaks
    // the calling convention.
    CallRecord run(const script::Call& call);
    // One operation with its words as they stand (first argument first).
    native::CallResult call(int slot, std::span<const uint16_t> words);

    // The 32 KB of video memory at 0xB800.
    std::span<const uint8_t> videoMemory() const;

    // The image's driver (image sessions; nullptr natively).
    const ImageDriver* imageDriver() const { return image_.get(); }
    ImageDriver* imageDriver() { return image_.get(); }

private:
    // The host's blocks and LoadEntry, once the driver is in place. An image
    // that does not answer the handshake is refused here, before any call
    // is made through an EntryTable it did not give.
    void start();

    Build build_;
    pc::Machine machine_;
    std::unique_ptr<native::NativeDriver> native_;
    std::unique_ptr<ImageDriver> image_;
    uint16_t hostSeg_ = 0;
    uint16_t loadAx_ = 0;
};

// A call that failed on one build: which build, and what went wrong there.
class BuildCallError : public std::runtime_error {
public:
    BuildCallError(Build build, const std::string& what) : std::runtime_error(what), build_(build) {}
    Build build() const { return build_; }

private:
    Build build_;
};

// What one call gave on each build.
struct CallRecords {
    CallRecord native, image;
};

// The call on the native session, then on the image's (either may be
// nullptr: not run). Throws BuildCallError naming the build that failed.
CallRecords runOnEach(DriverSession* native, DriverSession* image, const script::Call& call);

// The result line a call prints, or "" for a call without results:
// "GetColor AL=0x0F", "OpenDisplay openStatus=0 scratchSeg=0x9BC0" ...
std::string describeResult(const script::Call& call, const CallRecord& record);

// "DrawLine(0, 0, 639, 399)", data pointers as "seg:off[n bytes]", for traces.
std::string describeCall(const script::Call& call, const CallRecord& record);

}  // namespace host
