#include "tests/support/differential.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "driver/frame/entry_table.hpp"
#include "host/ownership_check.hpp"
#include "t3100_image_layout.hpp"

namespace t3100test {

namespace {

constexpr uint32_t kVideoBase = pc::linear(pc::kVideoSegment, 0);
constexpr int kBankBytes = 0x2000;
constexpr int kRowBytes = 80;
constexpr int kScreenWidth = 640, kScreenHeight = 400;

// The same block on both PCs, or 0 for no paragraphs.
uint16_t blockOnBoth(pc::Machine& a, pc::Machine& b, uint16_t paragraphs, const char* what) {
    return paragraphs == 0 ? uint16_t{0} : host::allocateOnBoth(a, b, paragraphs, what);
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

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 0xCBF2'9CE4'8422'2325;
    for (const char c : s) h = (h ^ static_cast<uint8_t>(c)) * 0x0000'0100'0000'01B3;
    return h;
}

uint64_t drawFlagSeed() {
    if (const char* fixed = std::getenv("T3100_FLAG_SEED")) return std::strtoull(fixed, nullptr, 0);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "";
    static std::string lastName;
    static uint64_t made = 0;
    if (name != lastName) lastName = name, made = 0;
    return fnv1a(name + "#" + std::to_string(made++));
}

}  // namespace

Both::Both(const BothOptions& options)
    : native_(options.config),
      image_(options.config),
      lowHostSeg_(blockOnBoth(native_, image_, options.lowHostParagraphs, "the low host block")),
      nativeDriver_(native_),
      imageDriver_(image_, options.imagePath) {
    host::Cpu286Settings cpu = imageDriver_.cpu().cpu286();
    cpu.flagSeed = flagSeed_ = options.flagSeed ? *options.flagSeed : drawFlagSeed();
    imageDriver_.cpu().setCpu286(cpu);
    const uint16_t nativeParagraphs = static_cast<uint16_t>((t3100_image::kImageBytes + 15) / 16);
    if (imageDriver_.image().memoryParagraphs() != nativeParagraphs)
        throw std::logic_error(imageDriver_.image().name() + " takes " +
                               std::to_string(imageDriver_.image().memoryParagraphs()) +
                               " paragraphs but the native build was made for " + std::to_string(nativeParagraphs) +
                               ": the two builds are out of step");
    hostSeg_ = blockOnBoth(native_, image_, options.hostParagraphs, "the host block");
    comparer_ = std::make_unique<host::PcComparer>(native_, image_, imageDriver_, hostSeg_);
    compare("setting up both PCs");
    if (options.runLoadEntry) {
        pokeWord(kHandshakeOffset + 6, kQuietMagic);
        loadEntry(hostSeg_, kHandshakeOffset);
    }
}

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
    const std::string what = describe(slot, words);
    const native::CallResult n = nativeDriver_.call(slot, words);  // throws before anything ran
    native::CallResult i;
    try {
        i = imageDriver_.call(slot, words);
    } catch (const std::exception& x) {
        throw std::runtime_error(what + " on the image: " + x.what() + seedNote());
    }
    report(what, comparer_->afterCall(e.result, n, i));
    return n;
}

uint16_t Both::loadEntry(uint16_t seg, uint16_t off) {
    const uint16_t words[2] = {seg, off};
    const std::string what = describe(host::kLoadEntrySlot, words);
    const uint16_t n = nativeDriver_.loadEntry(seg, off);
    uint16_t i = 0;
    try {
        i = imageDriver_.loadEntry(seg, off);
    } catch (const std::exception& x) {
        throw std::runtime_error(what + " on the image: " + x.what() + seedNote());
    }
    report(what, comparer_->afterCall(drv::ResultKind::Word, {n, 0}, {i, 0}));
    return n;
}

std::string Both::describe(int slot, std::span<const uint16_t> words) const {
    std::string what = host::describeCall(slot, words);
    if (const int j = imageDriver_.wrappedArguments(); j >= 0)
        what += " (the image host's argument list wrapped at 0xFFFF after " +
                std::to_string(std::min(static_cast<size_t>(j), words.size())) + " words)";
    return what;
}

std::string Both::seedNote() const {
    char note[48];
    std::snprintf(note, sizeof note, " (flag seed 0x%016llX)", static_cast<unsigned long long>(flagSeed_));
    return note;
}

bool Both::compare(const std::string& what) { return report(what, comparer_->now()); }

bool Both::report(const std::string& what, const std::vector<std::string>& findings) {
    if (findings.empty()) return true;
    for (const std::string& f : findings) ADD_FAILURE() << what << ": " << f << seedNote();
    comparer_->levelImage(image_);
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
