#include "host/pc_comparer.hpp"

#include <algorithm>
#include <cstring>

#include "host/ownership_check.hpp"

namespace host {

namespace {

using diff::hexWord;

std::string resultDifference(drv::ResultKind kind, native::CallResult n, native::CallResult i) {
    switch (kind) {
    case drv::ResultKind::None: return "";
    case drv::ResultKind::Byte:
        if ((n.ax & 0xFF) == (i.ax & 0xFF)) return "";
        return "AL native " + hexWord(n.ax & 0xFF, 2) + ", image " + hexWord(i.ax & 0xFF, 2);
    case drv::ResultKind::Word:
        if (n.ax == i.ax) return "";
        return "AX native " + hexWord(n.ax) + ", image " + hexWord(i.ax);
    case drv::ResultKind::Far:
        if (n.ax == i.ax && n.dx == i.dx) return "";
        return "DX:AX native " + hexWord(n.dx) + ":" + hexWord(n.ax) + ", image " + hexWord(i.dx) + ":" +
               hexWord(i.ax);
    }
    return "";
}

// An item's value as a little-endian number (items up to 4 bytes).
uint32_t valueOf(const uint8_t* p, uint16_t bytes) {
    uint32_t v = 0;
    for (uint16_t k = bytes; k != 0; --k) v = v << 8 | p[k - 1];
    return v;
}

}  // namespace

std::string describeCall(int slot, std::span<const uint16_t> words) {
    std::string s = slot == kLoadEntrySlot ? "LoadEntry" : drv::kEntryTable[static_cast<size_t>(slot)].name;
    s += "(";
    for (size_t i = 0; i < words.size(); ++i) s += (i ? ", " : "") + hexWord(words[i]);
    return s + ")";
}

PcComparer::PcComparer(const pc::Machine& native, const pc::Machine& image, const ImageDriver& driver,
                       uint16_t hostSeg, const std::string& layoutPath)
    : native_(native),
      image_(image),
      driver_(driver),
      hostSeg_(hostSeg),
      state_(readStateLayout(layoutPath.empty() ? stateLayoutPath(driver.path()) : layoutPath,
                             driver.image().memoryParagraphs() * 16u)) {}

std::vector<std::string> PcComparer::afterCall(drv::ResultKind result, native::CallResult n, native::CallResult i) {
    std::vector<std::string> found;
    if (std::string r = resultDifference(result, n, i); !r.empty()) found.push_back(std::move(r));
    std::vector<std::string> rest = now();
    found.insert(found.end(), rest.begin(), rest.end());
    return found;
}

std::vector<std::string> PcComparer::now() {
    std::vector<std::string> found;
    compareMemory(found);
    compareOutput(found);
    compareServices(found);
    compareState(found);
    return found;
}

std::vector<diff::MemoryRange> PcComparer::comparedRanges() const {
    return diff::rangesOutside(diff::rangesOfTheBuilds(image_, driver_));
}

void PcComparer::compareMemory(std::vector<std::string>& found) const {
    const uint8_t* a = native_.memory().data();
    const uint8_t* b = image_.memory().data();
    const diff::MemoryDifference d = diff::diffMemory(a, b, comparedRanges());
    if (d.count == 0) return;
    found.push_back("memory differs in " + std::to_string(d.count) + " byte(s), the first at " +
                    diff::describeAddress(native_, hostSeg_, d.first, a[d.first], b[d.first]));
}

void PcComparer::compareOutput(std::vector<std::string>& found) {
    const std::string& a = native_.dos().output();
    const std::string& b = image_.dos().output();
    if (a.size() < nativeOutputSeen_) nativeOutputSeen_ = 0;  // cleared by the host
    if (b.size() < imageOutputSeen_) imageOutputSeen_ = 0;
    const std::string newA = a.substr(nativeOutputSeen_), newB = b.substr(imageOutputSeen_);
    nativeOutputSeen_ = a.size();
    imageOutputSeen_ = b.size();
    if (newA != newB) found.push_back("DOS output differs: native \"" + newA + "\", image \"" + newB + "\"");
}

void PcComparer::compareServices(std::vector<std::string>& found) {
    const auto& a = native_.log();
    const auto& b = image_.log();
    if (a.size() < nativeLogSeen_) nativeLogSeen_ = 0;  // cleared by the host
    if (b.size() < imageLogSeen_) imageLogSeen_ = 0;
    const std::string d = diff::diffServiceLogs(a, nativeLogSeen_, b, imageLogSeen_);
    nativeLogSeen_ = a.size();
    imageLogSeen_ = b.size();
    if (!d.empty()) found.push_back("service calls differ" + d);
}

void PcComparer::compareState(std::vector<std::string>& found) const {
    const uint8_t* image = image_.memory().data() + pc::linear(driver_.segment(), 0);
    for (const StateItemPlace& item : state_) {
        const uint8_t* theirs = image + item.imageOffset;
        if (std::memcmp(item.native, theirs, item.bytes) == 0) continue;
        std::string s = std::string("state ") + item.label;
        if (item.bytes <= 4) {
            s += " differs: native " + hexWord(valueOf(item.native, item.bytes), 2 * item.bytes) + ", image " +
                 hexWord(valueOf(theirs, item.bytes), 2 * item.bytes);
        } else {
            uint16_t k = 0;
            while (item.native[k] == theirs[k]) ++k;
            s += " byte " + std::to_string(k) + " differs: native " + hexWord(item.native[k], 2) + ", image " +
                 hexWord(theirs[k], 2);
        }
        found.push_back(std::move(s));
    }
}

void PcComparer::levelImage(pc::Machine& image) const {
    diff::levelMemory(image.memory().data(), native_.memory().data(), comparedRanges());
    uint8_t* base = image.memory().data() + pc::linear(driver_.segment(), 0);
    for (const StateItemPlace& item : state_) std::memcpy(base + item.imageOffset, item.native, item.bytes);
}

}  // namespace host
