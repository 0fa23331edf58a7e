#include "fuzz/call_sequence.hpp"

#include <algorithm>

#include "driver/frame/entry_table.hpp"
#include "host/ownership_check.hpp"
#include "host/pc_compare.hpp"

namespace fuzz {

namespace {

constexpr uint16_t kScratchSegOutOffset = 0x10;
constexpr uint16_t kOpenStatusOffset = 0x12;
// Where the host's data (strings, point lists, bitmaps) lies in its block.
constexpr uint16_t kHostDataMask = 0x0FFF;
constexpr uint8_t kPokeSelector = 0xE0;  // selector bytes from here on are pokes
constexpr int kSlots = drv::kEntryCount + 1;  // the 52 slots and LoadEntry
constexpr uint16_t kPokeMaxBytes = 64;

constexpr uint16_t kEdgeValues[32] = {0,      1,      2,      3,      7,      8,      15,     16,
                                      0xFFFF, 0xFFFE, 0x7FFF, 0x8000, 0x8001, 0x7FFE, 639,    640,
                                      638,    399,    400,    398,    255,    256,    127,    128,
                                      0xFF00, 0x00FF, 319,    200,    4,      5,      0x4000, 0xC000};
constexpr uint16_t kMaxZooms[16] = {1, 1, 1, 2, 2, 3, 4, 4, 8, 16, 0, 60, 103, 200, 0xFFFF, 5};

int slotOf(const char* name) { return drv::findEntry(name); }

// FNV-1a of the whole input: choices that read no byte of it, so that
// every input decodes to the calls it always did.
uint64_t inputHash(std::span<const uint8_t> data) {
    uint64_t h = 0xCBF2'9CE4'8422'2325;
    for (const uint8_t b : data) h = (h ^ b) * 0x0000'0100'0000'01B3;
    return h;
}

Step callStep(const char* name, std::vector<uint16_t> words) {
    Step s;
    s.slot = slotOf(name);
    s.words = std::move(words);
    return s;
}

}  // namespace

std::string describeStep(const Step& step) {
    std::string s = "{\"";
    std::vector<uint16_t> words = step.words;
    if (step.poke) {
        s += "poke";
        words = {step.seg, step.off};
        words.insert(words.end(), step.bytes.begin(), step.bytes.end());
    } else {
        s += step.slot == host::kLoadEntrySlot ? "LoadEntry" : drv::kEntryTable[static_cast<size_t>(step.slot)].name;
    }
    s += "\", {";
    for (size_t i = 0; i < words.size(); ++i) s += (i ? ", " : "") + host::diff::hexWord(words[i]);
    return s + "}}";
}

Aim aimAt(const Lockstep& pcs) {
    Aim a;
    const host::HeldBlocks held = host::heldByNativeDriver();
    a.hostSeg = pcs.hostSeg();
    a.lowHostSeg = pcs.lowHostSeg();
    a.scratchSeg = held.scratch;
    a.zoomTableSeg = held.zoomTable;
    // A segment reaches 64 KB up from its base: those from driverSeg - 0xFFF
    // on could reach the driver's block.
    a.bandBegin = pcs.driverSeg() > 0x0FFF ? static_cast<uint16_t>(pcs.driverSeg() - 0x0FFF) : uint16_t{0};
    a.bandEnd = pcs.stackEnd();
    for (const pc::Dos::Arena& arena : pcs.imagePc().dos().arenas()) {
        const uint32_t header = arena.header * 16u;
        a.dosOwned.emplace_back(header, header + 16u + (arena.owner == 0 ? arena.size * 16u : 0u));
    }
    return a;
}

CallSequence::CallSequence(std::span<const uint8_t> data) : data_(data) {
    // Half the inputs wrap every argument list at 0xFFFF of the image host's
    // stack segment, after 0 to 6 words (a far pointer whose segment is word
    // k straddles the wrap at k + 1).
    // The seed of the undefined flags' values comes from the hash too.
    const uint64_t hash = inputHash(data);
    layout_.wrappedArguments = (hash & 1) ? -1 : static_cast<int>((hash >> 1) % 7);
    layout_.flagSeed = hash >> 4;
    mode_ = byte();
    static constexpr uint8_t kModes[4] = {7, 7, 3, 0x74};
    layout_.startVideoMode = kModes[(mode_ >> 4) & 3];
    // Tight memory in one layout of four: some opens fail.
    if ((mode_ & 3) == 1) layout_.leaveFree = static_cast<uint16_t>(1 + word() % 0x1400);
    // Where the driver lies: above the first 64 KB, at the arena's start (the
    // tool's layout), low after a small block, or near the top of memory. The
    // four two-bit fields of the mode byte each choose something else too;
    // their exclusive or keeps every placement apart from any three of those choices.
    const int place = (mode_ ^ mode_ >> 2 ^ mode_ >> 4 ^ mode_ >> 6) & 3;
    switch (place) {
    case 0: layout_.lowHostParagraphs = 0x1000; break;
    case 1: layout_.lowHostParagraphs = 0; break;
    case 2: layout_.lowHostParagraphs = static_cast<uint16_t>(1 + byte()); break;
    default: layout_.lowHostParagraphs = Layout::kDriverHigh; break;
    }
}

uint8_t CallSequence::byte() { return at_ < data_.size() ? data_[at_++] : 0; }

uint16_t CallSequence::word() {
    const uint8_t lo = byte();
    return static_cast<uint16_t>(lo | (byte() << 8));
}

uint16_t CallSequence::value() {
    const uint8_t tag = byte();
    if (tag < 0x40) return static_cast<uint16_t>(static_cast<int16_t>(tag) - 0x20);
    if (tag < 0x80) return kEdgeValues[tag & 31];
    if (tag < 0xC0) return static_cast<uint16_t>(static_cast<int16_t>(word() % 704) - 32);
    return word();
}

void CallSequence::pointer(const Aim& aim, std::vector<uint16_t>& words) {
    const uint8_t tag = byte();
    uint16_t seg = 0, off = 0;
    switch (tag & 7) {
    case 0: case 1: case 2:
        seg = aim.hostSeg;
        off = static_cast<uint16_t>(word() & kHostDataMask);
        break;
    case 3:
        seg = aim.lowHostSeg;
        off = word();
        break;
    case 4:
        seg = (tag & 8) ? aim.zoomTableSeg : aim.scratchSeg;
        off = word();
        break;
    case 5:
        seg = pc::kVideoSegment;
        off = word();
        break;
    case 6:  // the interrupt vectors, or the host block's arena header
        seg = (tag & 8) ? static_cast<uint16_t>(aim.hostSeg - 1) : uint16_t{0};
        off = (tag & 8) ? static_cast<uint16_t>(byte() & 0x1F) : word();
        break;
    default:
        seg = word();
        off = word();
        break;
    }
    if (seg >= aim.bandBegin && seg < aim.bandEnd) seg = static_cast<uint16_t>(aim.bandEnd + (seg - aim.bandBegin));
    // Past 1 MiB addresses wrap to the bottom, where the driver may lie.
    const uint32_t wrappedEnd = seg * 16u + 0x10000u;
    if (wrappedEnd > pc::kMemorySize && wrappedEnd - pc::kMemorySize > aim.bandBegin * 16u) seg = aim.hostSeg;
    words.push_back(seg);
    words.push_back(off);
}

Step CallSequence::call(int slot, const Aim& aim) {
    Step s;
    s.slot = slot;
    const char* kinds = slot == host::kLoadEntrySlot ? "P" : drv::kEntryTable[static_cast<size_t>(slot)].kinds;
    std::vector<size_t> pointersAt;  // the word index of each far pointer's segment
    for (int k = 0; kinds[k] != 0; ++k) {
        if (kinds[k] == 'P') {
            pointersAt.push_back(s.words.size());
            pointer(aim, s.words);
        } else {
            s.words.push_back(value());
        }
    }
    // Out-pointers into DOS's own memory become pointers into the host block.
    // Only the pointers themselves are looked at: other words may hold the
    // same values, and a segment made of a value word could reach the
    // driver's or the stack block.
    for (const host::OutTarget& t : host::outTargets(slot, s.words)) {
        bool intoDos = false;
        for (uint16_t i = 0; i < t.bytes; ++i) {
            const uint32_t at = pc::linear(t.seg, static_cast<uint16_t>(t.off + i));
            intoDos = intoDos || std::any_of(aim.dosOwned.begin(), aim.dosOwned.end(),
                                             [at](const auto& r) { return r.first <= at && at < r.second; });
        }
        if (!intoDos) continue;
        for (const size_t w : pointersAt)
            if (s.words[w] == t.seg && s.words[w + 1] == t.off) {
                s.words[w] = aim.hostSeg;
                s.words[w + 1] = static_cast<uint16_t>(t.off & kHostDataMask);
            }
    }
    return s;
}

std::vector<Step> CallSequence::prefix(const Aim& aim) {
    std::vector<Step> steps;
    if (mode_ & 4) return steps;  // no prefix: the sequence starts unopened
    const uint16_t maxZoom = kMaxZooms[byte() & 15];
    steps.push_back(callStep((mode_ & 8) ? "OpenTables" : "OpenDisplay",
                             {aim.hostSeg, kScratchSegOutOffset, maxZoom, aim.hostSeg, kOpenStatusOffset}));
    uint16_t zoom = 1;
    if (const uint8_t z = byte(); z & 3) {
        const uint16_t top = std::clamp<uint16_t>(maxZoom, 1, 16);
        zoom = static_cast<uint16_t>(1 + (z >> 2) % top);
        steps.push_back(callStep("SetZoom", {zoom}));
    }
    int16_t x = 0, y = 0, w = 639, h = 399, ox = 0, oy = 0;
    switch ((mode_ >> 6) & 3) {
    case 0:
        break;
    case 1: {  // a window anywhere in the world whose image fits the screen
        x = static_cast<int16_t>(value());
        y = static_cast<int16_t>(value());
        w = static_cast<int16_t>(word() % (640 * zoom));
        h = static_cast<int16_t>(word() % (400 * zoom));
        ox = static_cast<int16_t>(word() % (640 - w / zoom));
        oy = static_cast<int16_t>(word() % (400 - h / zoom));
        break;
    }
    case 2:  // anything, the limits ignored
        x = static_cast<int16_t>(value());
        y = static_cast<int16_t>(value());
        w = static_cast<int16_t>(value());
        h = static_cast<int16_t>(value());
        ox = static_cast<int16_t>(value());
        oy = static_cast<int16_t>(value());
        break;
    default:
        x = 100, y = 100, w = 99, h = 49, ox = 50, oy = 60;
        break;
    }
    steps.push_back(callStep("SetWindow", {static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                           static_cast<uint16_t>(x + w), static_cast<uint16_t>(y + h)}));
    steps.push_back(callStep("SetOrigin", {static_cast<uint16_t>(ox), static_cast<uint16_t>(oy)}));
    return steps;
}

std::optional<Step> CallSequence::next(const Aim& aim) {
    if (!prefixDone_) {
        prefixDone_ = true;
        pending_ = prefix(aim);
        std::reverse(pending_.begin(), pending_.end());
    }
    if (!pending_.empty()) {
        Step s = std::move(pending_.back());
        pending_.pop_back();
        return s;
    }
    while (at_ < data_.size()) {
        const uint8_t sel = byte();
        if (sel >= kPokeSelector) {
            if (pokes_ >= kMaxPokes) continue;
            ++pokes_;
            Step s;
            s.poke = true;
            s.seg = aim.hostSeg;
            s.off = static_cast<uint16_t>(word() & kHostDataMask);
            const uint16_t n = static_cast<uint16_t>(byte() % (kPokeMaxBytes + 1));
            for (uint16_t i = 0; i < n; ++i) s.bytes.push_back(byte());
            return s;
        }
        if (calls_ >= kMaxCalls) return std::nullopt;
        ++calls_;
        const int slot = sel % kSlots;
        return call(slot == drv::kEntryCount ? host::kLoadEntrySlot : slot, aim);
    }
    return std::nullopt;
}

}  // namespace fuzz
