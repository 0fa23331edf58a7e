#include "tests/support/differential.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "driver/state/graphics_state.hpp"
#include "host/pc_compare.hpp"
#include "t3100_image_layout.hpp"

namespace t3100test {

namespace {

constexpr uint32_t kVideoBase = pc::linear(pc::kVideoSegment, 0);
constexpr int kBankBytes = 0x2000;
constexpr int kRowBytes = 80;
constexpr int kScreenWidth = 640, kScreenHeight = 400;

std::string hex(uint32_t v, int digits = 4) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

uint16_t allocateHostBlock(pc::Machine& m, uint16_t paragraphs) {
    uint16_t seg = 0, largest = 0;
    if (m.dos().allocate(paragraphs, &seg, &largest) != 0)
        throw std::runtime_error("no DOS memory for the host block");
    return seg;
}

// The same block on both PCs, or 0 for no paragraphs.
uint16_t allocateOnBoth(pc::Machine& a, pc::Machine& b, uint16_t paragraphs) {
    if (paragraphs == 0) return 0;
    const uint16_t seg = allocateHostBlock(a, paragraphs);
    if (allocateHostBlock(b, paragraphs) != seg) throw std::logic_error("the two PCs gave a block different segments");
    return seg;
}

const drv::EntryInfo& entryOf(int slot) {
    if (slot < 0 || slot >= drv::kEntryCount) throw std::out_of_range("no slot " + std::to_string(slot));
    return drv::kEntryTable[static_cast<size_t>(slot)];
}

int slotOf(const char* name) {
    const int slot = drv::findEntry(name);
    if (slot < 0) throw std::invalid_argument(std::string("no operation named ") + name);
    return slot;
}

}  // namespace

std::string describeCall(int slot, std::span<const uint16_t> words) {
    std::string s = slot == -1 ? "LoadEntry" : entryOf(slot).name;
    s += "(";
    for (size_t i = 0; i < words.size(); ++i) s += (i ? ", " : "") + hex(words[i]);
    return s + ")";
}

Both::Both(const BothOptions& options)
    : native_(options.config),
      image_(options.config),
      lowHostSeg_(allocateOnBoth(native_, image_, options.lowHostParagraphs)),
      nativeDriver_(native_),
      imageDriver_(image_, options.imagePath) {
    // The native driver has just put its statics back to their load-time
    // values; the image's load module holds the same bytes somewhere.
    const auto* initial = reinterpret_cast<const uint8_t*>(&drv::gs);
    const std::span<const uint8_t> module = imageDriver_.image().loadModule();
    for (auto it = module.begin();
         (it = std::search(it, module.end(), initial, initial + sizeof drv::gs)) != module.end(); ++it) {
        if (imageStateMatches_++ == 0) imageStateOffset_ = static_cast<int>(it - module.begin());
    }
    const uint16_t nativeParagraphs = static_cast<uint16_t>((t3100_image::kLoadModuleBytes + 15) / 16);
    if (imageDriver_.image().loadParagraphs() != nativeParagraphs)
        throw std::logic_error(imageDriver_.image().name() + " loads " +
                               std::to_string(imageDriver_.image().loadParagraphs()) +
                               " paragraphs but the native build was made for " + std::to_string(nativeParagraphs) +
                               ": the two builds are out of step");
    hostSeg_ = allocateHostBlock(native_, options.hostParagraphs);
    if (allocateHostBlock(image_, options.hostParagraphs) != hostSeg_)
        throw std::logic_error("the two PCs gave the host block different segments");
    compare("setting up both PCs");
    if (options.runLoadEntry) {
        pokeWord(kHandshakeOffset + 6, kQuietMagic);
        loadEntry(hostSeg_, kHandshakeOffset);
    }
}

bool Both::isBuilt(const char* name) { return entryOf(slotOf(name)).fn != nullptr; }

native::CallResult Both::call(const char* name, std::initializer_list<uint16_t> words) {
    return call(slotOf(name), std::span<const uint16_t>(words.begin(), words.size()));
}
native::CallResult Both::call(const char* name, std::span<const uint16_t> words) {
    return call(slotOf(name), words);
}
native::CallResult Both::call(int slot, std::initializer_list<uint16_t> words) {
    return call(slot, std::span<const uint16_t>(words.begin(), words.size()));
}

native::CallResult Both::call(int slot, std::span<const uint16_t> words) {
    const drv::EntryInfo& e = entryOf(slot);
    const std::string what = describeCall(slot, words);
    const native::CallResult n = nativeDriver_.call(slot, words);  // throws before anything ran
    native::CallResult i;
    try {
        i = imageDriver_.call(slot, words);
    } catch (const std::exception& x) {
        throw std::runtime_error(what + " on the image: " + x.what());
    }
    switch (e.result) {
    case drv::ResultKind::None:
        break;
    case drv::ResultKind::Byte:
        if ((n.ax & 0xFF) != (i.ax & 0xFF))
            ADD_FAILURE() << what << ": AL native " << hex(n.ax & 0xFF, 2) << ", image " << hex(i.ax & 0xFF, 2);
        break;
    case drv::ResultKind::Word:
        if (n.ax != i.ax) ADD_FAILURE() << what << ": AX native " << hex(n.ax) << ", image " << hex(i.ax);
        break;
    case drv::ResultKind::Far:
        if (n.ax != i.ax || n.dx != i.dx)
            ADD_FAILURE() << what << ": DX:AX native " << hex(n.dx) << ":" << hex(n.ax) << ", image " << hex(i.dx)
                          << ":" << hex(i.ax);
        break;
    }
    compare(what);
    return n;
}

uint16_t Both::loadEntry(uint16_t seg, uint16_t off) {
    const uint16_t words[2] = {seg, off};
    const std::string what = describeCall(-1, words);
    const uint16_t n = nativeDriver_.loadEntry(seg, off);
    uint16_t i = 0;
    try {
        i = imageDriver_.loadEntry(seg, off);
    } catch (const std::exception& x) {
        throw std::runtime_error(what + " on the image: " + x.what());
    }
    if (n != i) ADD_FAILURE() << what << ": AX native " << hex(n) << ", image " << hex(i);
    compare(what);
    return n;
}

bool Both::compare(const std::string& what) {
    const bool memory = compareMemory(what);
    const bool output = compareOutput(what);
    const bool logs = compareLogs(what);
    return memory && output && logs;
}

bool Both::compareGraphicsState(const std::string& what) {
    if (imageStateMatches_ != 1) {
        ADD_FAILURE() << what << ": the image's GraphicsState cannot be told apart: its load-time bytes occur "
                      << imageStateMatches_ << " times in the load module";
        return false;
    }
    const auto* a = reinterpret_cast<const uint8_t*>(&drv::gs);
    const uint32_t base = pc::linear(imageDriver_.segment(), static_cast<uint16_t>(imageStateOffset_));
    for (uint32_t i = 0; i < sizeof drv::gs; ++i) {
        const uint8_t b = image_.memory().read8(base + i);
        if (a[i] != b) {
            ADD_FAILURE() << what << ": GraphicsState byte " << i << " differs: native " << hex(a[i], 2)
                          << ", image " << hex(b, 2);
            return false;
        }
    }
    return true;
}

bool Both::compareMemory(const std::string& what) {
    const std::vector<host::diff::MemoryRange> compared = host::diff::rangesOutside(host::diff::rangesOfTheBuilds(image_, imageDriver_));
    const uint8_t* a = native_.memory().data();
    uint8_t* b = image_.memory().data();
    const host::diff::MemoryDifference d = host::diff::diffMemory(a, b, compared);
    if (d.count == 0) return true;
    ADD_FAILURE() << what << ": memory differs in " << d.count << " byte(s), the first at "
                  << describeAddress(d.first, a[d.first], b[d.first]);
    // Bring the image's PC level with the native one, so that the next call
    // reports only what it changes itself.
    host::diff::levelMemory(b, a, compared);
    return false;
}

std::string Both::describeAddress(uint32_t addr, uint8_t nativeByte, uint8_t imageByte) const {
    return host::diff::describeAddress(native_, hostSeg_, addr, nativeByte, imageByte);
}

bool Both::compareOutput(const std::string& what) {
    const std::string& a = native_.dos().output();
    const std::string& b = image_.dos().output();
    if (a.size() < nativeOutputSeen_) nativeOutputSeen_ = 0;  // cleared by the test
    if (b.size() < imageOutputSeen_) imageOutputSeen_ = 0;
    const std::string newA = a.substr(nativeOutputSeen_), newB = b.substr(imageOutputSeen_);
    nativeOutputSeen_ = a.size();
    imageOutputSeen_ = b.size();
    if (newA == newB) return true;
    ADD_FAILURE() << what << ": DOS output differs\n  native: \"" << newA << "\"\n  image:  \"" << newB << "\"";
    return false;
}

bool Both::compareLogs(const std::string& what) {
    const auto& a = native_.log();
    const auto& b = image_.log();
    if (a.size() < nativeLogSeen_) nativeLogSeen_ = 0;  // cleared by the test
    if (b.size() < imageLogSeen_) imageLogSeen_ = 0;
    const std::string diff = host::diff::diffServiceLogs(a, nativeLogSeen_, b, imageLogSeen_);
    nativeLogSeen_ = a.size();
    imageLogSeen_ = b.size();
    if (diff.empty()) return true;
    ADD_FAILURE() << what << ": service calls differ" << diff;
    return false;
}

void Both::poke(uint16_t offset, std::span<const uint8_t> bytes) {
    for (pc::Machine* m : {&native_, &image_})
        for (size_t i = 0; i < bytes.size(); ++i)
            m->memory().write8(hostSeg_, static_cast<uint16_t>(offset + i), bytes[i]);
}

void Both::poke(uint16_t offset, std::initializer_list<uint8_t> bytes) {
    poke(offset, std::span<const uint8_t>(bytes.begin(), bytes.size()));
}

void Both::pokeWord(uint16_t offset, uint16_t value) {
    native_.memory().write16(hostSeg_, offset, value);
    image_.memory().write16(hostSeg_, offset, value);
}

uint8_t Both::hostByte(uint16_t offset) const { return native_.memory().read8(hostSeg_, offset); }
uint16_t Both::hostWord(uint16_t offset) const { return native_.memory().read16(hostSeg_, offset); }

std::span<const uint8_t> Both::frameBuffer() const { return {native_.memory().data() + kVideoBase, pc::kVideoBytes}; }

bool Both::pixel(int x, int y) const {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight)
        throw std::out_of_range("no pixel " + std::to_string(x) + "," + std::to_string(y));
    const uint32_t off = static_cast<uint32_t>((y % 4) * kBankBytes + (y / 4) * kRowBytes + x / 8);
    return (native_.memory().read8(kVideoBase + off) & (0x80 >> (x % 8))) != 0;
}

}  // namespace t3100test
