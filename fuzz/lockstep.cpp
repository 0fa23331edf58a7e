#include "fuzz/lockstep.hpp"

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "driver/frame/entry_table.hpp"
#include "host/pc_compare.hpp"
#include "t3100_image_layout.hpp"

namespace fuzz {

namespace {

pc::MachineConfig configOf(const Layout& layout) {
    pc::MachineConfig c;
    c.startVideoMode = layout.startVideoMode;
    return c;
}

uint16_t allocate(pc::Machine& m, uint16_t paragraphs) {
    uint16_t seg = 0, largest = 0;
    if (m.dos().allocate(paragraphs, &seg, &largest) != 0)
        throw std::runtime_error("no DOS memory for a host block of " + std::to_string(paragraphs) + " paragraphs");
    return seg;
}

uint16_t allocateOnBoth(pc::Machine& a, pc::Machine& b, uint16_t paragraphs) {
    const uint16_t seg = allocate(a, paragraphs);
    if (allocate(b, paragraphs) != seg) throw std::logic_error("the two PCs gave a block different segments");
    return seg;
}

std::string describe(int slot, std::span<const uint16_t> words) {
    std::string s = slot == host::kLoadEntrySlot ? "LoadEntry" : drv::kEntryTable[static_cast<size_t>(slot)].name;
    s += "(";
    for (size_t i = 0; i < words.size(); ++i) s += (i ? ", " : "") + host::diff::hexWord(words[i]);
    return s + ")";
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

Lockstep::Lockstep(const Layout& layout, uint64_t instructionLimit, const std::string& imagePath)
    : rig_(rigFor(layout)),
      native_(rig_.native),
      image_(rig_.image),
      lowHostSeg_(allocateOnBoth(native_, image_, layout.lowHostParagraphs)),
      nativeDriver_(native_),
      imageDriver_(image_, imagePath),
      frameBuffer_(layout.frameBuffer) {
    if (imageDriver_.image().loadParagraphs() != static_cast<uint16_t>((t3100_image::kLoadModuleBytes + 15) / 16))
        throw std::logic_error(imagePath + " is not the image the native build was made with");
    imageDriver_.cpu().setInstructionLimit(instructionLimit);
    hostParagraphs_ = kDefaultHostParagraphs;
    if (layout.leaveFree != 0) {
        const uint16_t largest = native_.dos().largestFree();
        hostParagraphs_ = largest > layout.leaveFree + 1 ? static_cast<uint16_t>(largest - layout.leaveFree - 1)
                                                          : kDefaultHostParagraphs;
    }
    hostSeg_ = allocateOnBoth(native_, image_, hostParagraphs_);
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
    const std::string what = describe(slot, words);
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

    const bool sameResult = kind == drv::ResultKind::None   ? true
                            : kind == drv::ResultKind::Byte ? (n.ax & 0xFF) == (i.ax & 0xFF)
                            : kind == drv::ResultKind::Word ? n.ax == i.ax
                                                            : n.ax == i.ax && n.dx == i.dx;
    if (!sameResult)
        fail("results differ: native DX:AX " + host::diff::hexWord(n.dx) + ":" + host::diff::hexWord(n.ax) + ", image " +
             host::diff::hexWord(i.dx) + ":" + host::diff::hexWord(i.ax));

    const std::vector<host::diff::MemoryRange> compared =
        host::diff::rangesOutside(host::diff::rangesOfTheBuilds(image_, imageDriver_));
    const uint8_t* a = native_.memory().data();
    const uint8_t* b = image_.memory().data();
    if (const host::diff::MemoryDifference d = host::diff::diffMemory(a, b, compared); d.count != 0)
        fail("memory differs in " + std::to_string(d.count) + " byte(s), the first at " +
             host::diff::describeAddress(native_, hostSeg_, d.first, a[d.first], b[d.first]));

    const std::string& outA = native_.dos().output();
    const std::string& outB = image_.dos().output();
    if (outA.substr(nativeOutputSeen_) != outB.substr(imageOutputSeen_))
        fail("DOS output differs: native \"" + outA.substr(nativeOutputSeen_) + "\", image \"" +
             outB.substr(imageOutputSeen_) + "\"");
    nativeOutputSeen_ = outA.size();
    imageOutputSeen_ = outB.size();

    const std::string logs = host::diff::diffServiceLogs(native_.log(), nativeLogSeen_, image_.log(), imageLogSeen_);
    if (!logs.empty()) fail("service calls differ" + logs);
    nativeLogSeen_ = native_.log().size();
    imageLogSeen_ = image_.log().size();

    if (const std::string o = check.after(image_, host::heldByNativeDriver(), slot, words); !o.empty()) fail(o);
    return failures;
}

}  // namespace fuzz
