#include "fuzz/lockstep.hpp"

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "driver/frame/entry_table.hpp"
#include "host/pc_comparer.hpp"
#include "t3100_image_layout.hpp"

namespace fuzz {

namespace {

pc::MachineConfig configOf(const Layout& layout) {
    pc::MachineConfig c;
    c.startVideoMode = layout.startVideoMode;
    return c;
}

// The low host block of a layout, or 0 for none.
uint16_t allocateLow(pc::Machine& a, pc::Machine& b, uint16_t paragraphs) {
    if (paragraphs == 0) return 0;
    if (paragraphs == Layout::kDriverHigh) {
        const uint16_t largest = a.dos().largestFree();
        if (largest <= Layout::kHighRoom) throw std::logic_error("too little memory to place the driver high");
        paragraphs = static_cast<uint16_t>(largest - Layout::kHighRoom);
    }
    return host::allocateOnBoth(a, b, paragraphs, "the low host block");
}

}  // namespace

struct Lockstep::Rig {
    explicit Rig(const pc::MachineConfig& c) : native(c), image(c) {}
    // Both PCs as just built: memory cleared, one free arena, the start
    // video mode, no output and no service calls.
    Rig& reset() {
        for (pc::Machine* m : {&native, &image}) {
            std::memset(m->memory().data(), 0, pc::kMemorySize);
            m->dos().reset();
            m->bios().reset();
            m->clearLog();
        }
        return *this;
    }
    pc::Machine native, image;
    host::OwnershipCheck check;
};

namespace {

Lockstep::Rig& rigFor(const Layout& layout) {
    static std::map<uint8_t, std::unique_ptr<Lockstep::Rig>> rigs;
    std::unique_ptr<Lockstep::Rig>& r = rigs[layout.startVideoMode];
    if (!r) r = std::make_unique<Lockstep::Rig>(configOf(layout));
    return r->reset();
}

}  // namespace

Lockstep::Lockstep(const Layout& layout, uint64_t instructionLimit, const std::string& imagePath,
                   const std::string& layoutPath)
    : rig_(rigFor(layout)),
      native_(rig_.native),
      image_(rig_.image),
      lowHostSeg_(allocateLow(native_, image_, layout.lowHostParagraphs)),
      nativeDriver_(native_),
      imageDriver_(image_, imagePath),
      frameBuffer_(layout.frameBuffer) {
    if (imageDriver_.image().memoryParagraphs() != (t3100_image::kImageBytes + 15) / 16)
        throw std::logic_error(imagePath + " is not the image the native build was made with");
    imageDriver_.cpu().setInstructionLimit(instructionLimit);
    imageDriver_.setWrappedArguments(layout.wrappedArguments);
    host::Cpu286Settings cpu = imageDriver_.cpu().cpu286();
    cpu.flagSeed = layout.flagSeed;
    imageDriver_.cpu().setCpu286(cpu);
    hostParagraphs_ = kDefaultHostParagraphs;
    if (layout.leaveFree != 0) {
        const uint16_t largest = native_.dos().largestFree();
        hostParagraphs_ = largest > layout.leaveFree + 1 ? static_cast<uint16_t>(largest - layout.leaveFree - 1)
                                                          : kDefaultHostParagraphs;
    }
    hostSeg_ = host::allocateOnBoth(native_, image_, hostParagraphs_, "the host block");
    comparer_ = std::make_unique<host::PcComparer>(native_, image_, imageDriver_, hostSeg_, layoutPath);
    native_.memory().write16(hostSeg_, kHandshakeOffset + 6, kQuietMagic);
    image_.memory().write16(hostSeg_, kHandshakeOffset + 6, kQuietMagic);
    const uint16_t handshake[2] = {hostSeg_, kHandshakeOffset};
    const std::string failure = call(host::kLoadEntrySlot, handshake);
    if (!failure.empty()) throw std::logic_error("setting up both PCs: " + failure);
}

void Lockstep::poke(uint16_t seg, uint16_t off, std::span<const uint8_t> bytes) {
    for (pc::Machine* m : {&native_, &image_})
        for (size_t i = 0; i < bytes.size(); ++i) m->memory().write8(seg, static_cast<uint16_t>(off + i), bytes[i]);
}

std::string Lockstep::call(int slot, std::span<const uint16_t> words) {
    const std::string what = host::describeCall(slot, words);
    std::string failures;
    auto fail = [&failures, &what](const std::string& f) { failures += (failures.empty() ? "" : "\n") + what + ": " + f; };

    // Outside the builds' own blocks the two PCs are alike before the call
    // and compared after it, so the image's PC alone is checked for
    // ownership: what it shows holds for the native one too.
    host::OwnershipCheck& check = rig_.check;
    check.setBlocks(imageDriver_.segment(), imageDriver_.stackSegment());
    check.setFrameBufferRule(frameBuffer_);
    check.before(image_, host::heldByNativeDriver());

    native::CallResult n, i;
    drv::ResultKind kind = drv::ResultKind::Word;
    if (slot == host::kLoadEntrySlot) {
        n.ax = nativeDriver_.loadEntry(words[0], words[1]);
    } else {
        kind = drv::kEntryTable[static_cast<size_t>(slot)].result;
        n = nativeDriver_.call(slot, words);
    }
    try {
        if (slot == host::kLoadEntrySlot)
            i.ax = imageDriver_.loadEntry(words[0], words[1]);
        else
            i = imageDriver_.call(slot, words);
    } catch (const std::exception& x) {
        fail(std::string("on the image: ") + x.what());
    }
    lastInstructions_ = imageDriver_.lastInstructions();
    lastClocks_ = imageDriver_.lastClocks();
    lastStackBytes_ = imageDriver_.lastStackBytes();

    for (const std::string& f : comparer_->afterCall(kind, n, i)) fail(f);

    if (const std::string o = check.after(image_, host::heldByNativeDriver(), slot, words); !o.empty()) fail(o);
    return failures;
}

}  // namespace fuzz
