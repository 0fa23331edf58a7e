#include "host/driver_session.hpp"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "driver/frame/entry_table.hpp"
#include "host/pc_compare.hpp"
#include "host/call_list.hpp"
#include "host/counted.hpp"
#include "host/hex_text.hpp"
#include "host/shown_path.hpp"

namespace host {

using script::ParamKind;

const char* buildName(Build b) { return b == Build::Image ? "image" : "native"; }

DriverSession::DriverSession(Build build, const std::string& imagePath, const pc::MachineConfig& config,
                             uint64_t instructionLimit)
    : build_(build), machine_(config) {
    if (build_ == Build::Image) {
        image_ = std::make_unique<ImageDriver>(machine_, imagePath);
        image_->cpu().setInstructionLimit(instructionLimit);
    } else {
        native_ = std::make_unique<native::NativeDriver>(machine_);
    }
    start();
}

DriverSession::DriverSession(const MzImage& image, const std::string& imagePath, const pc::MachineConfig& config,
                             uint64_t instructionLimit)
    : build_(Build::Image), machine_(config) {
    image_ = std::make_unique<ImageDriver>(machine_, image, imagePath);
    image_->cpu().setInstructionLimit(instructionLimit);
    start();
}

void DriverSession::start() {
    hostSeg_ = allocateBlock(machine_, HostLayout::kParagraphs, "the host data block");
    pc::Memory& mem = machine_.memory();
    mem.write16(hostSeg_, HostLayout::kHandshake + 6, HostLayout::kQuietMagic);
    if (!image_) {
        loadAx_ = native_->loadEntry(hostSeg_, HostLayout::kHandshake);
        return;
    }
    try {
        loadAx_ = image_->loadEntry(hostSeg_, HostLayout::kHandshake);
    } catch (const ImageCallError& e) {
        throw ImageCallError(shownPath(image_->path()) + ": " + e.what());
    }
    if (const std::optional<std::string> fault = image_->unansweredHandshake(hostSeg_, HostLayout::kHandshake))
        throw ImageCallError(shownPath(image_->path()) + ": " + *fault);
}

DriverSession::~DriverSession() = default;

native::CallResult DriverSession::call(int slot, std::span<const uint16_t> words) {
    return image_ ? image_->call(slot, words) : native_->call(slot, words);
}

namespace {

constexpr std::array<uint8_t, kOutBytes> kUnwrittenOut = [] {
    std::array<uint8_t, kOutBytes> bytes{};
    bytes.fill(static_cast<uint8_t>(HostLayout::kUnwrittenWord));
    return bytes;
}();
static_assert(HostLayout::kUnwrittenWord == 0x0101 * (HostLayout::kUnwrittenWord & 0xFF));
static_assert(HostLayout::kRowDescriptor + 6 - HostLayout::kScratchSegOut == kOutBytes);

uint16_t wordAt(const uint8_t* out, uint16_t offset) {
    const size_t at = offset - HostLayout::kScratchSegOut;
    return static_cast<uint16_t>(out[at] | (out[at + 1] << 8));
}

}  // namespace

CallRecord DriverSession::run(const script::Call& c) {
    CallRecord rec;
    const PreparedCall p = prepareCall(c, hostSeg_);
    rec.words = p.words;
    // DOS gave the host data block below the end of memory, so it lies
    // whole below 1 MiB and its bytes are reached without the wrap.
    uint8_t* const block = machine_.memory().data() + pc::linear(hostSeg_, 0);
    uint8_t* const out = block + HostLayout::kScratchSegOut;
    // The out-pointer targets show what a call left unwritten; T3100DEM
    // fills them the same way.
    std::memcpy(out, kUnwrittenOut.data(), kOutBytes);
    if (!p.data.empty()) std::memcpy(block + HostLayout::kData, p.data.data(), p.data.size());
    rec.result = call(c.slot, rec.words);
    if (c.raw) return rec;
    rec.scratchSeg = wordAt(out, HostLayout::kScratchSegOut);
    rec.openStatus = out[HostLayout::kOpenStatus - HostLayout::kScratchSegOut];
    rec.maxX = wordAt(out, HostLayout::kMaxXOut);
    rec.maxY = wordAt(out, HostLayout::kMaxYOut);
    for (int i = 0; i < 3; ++i) rec.descriptor[i] = wordAt(out, static_cast<uint16_t>(HostLayout::kRowDescriptor + 2 * i));
    return rec;
}

std::span<const uint8_t> DriverSession::videoMemory() const {
    return {machine_.memory().data() + pc::linear(pc::kVideoSegment, 0), pc::kVideoBytes};
}

CallRecords runOnEach(DriverSession* native, DriverSession* image, const script::Call& c) {
    CallRecords records;
    for (DriverSession* s : {native, image}) {
        if (s == nullptr) continue;
        try {
            (s == image ? records.image : records.native) = s->run(c);
        } catch (const std::exception& e) {
            throw BuildCallError(s->build(), e.what());
        }
    }
    return records;
}

std::string describeResult(const script::Call& c, const CallRecord& r) {
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(c.slot)];
    if (e.result == drv::ResultKind::None && !script::hasOutPointers(e)) return "";
    const std::string name = e.name;
    if (!c.raw) {
        for (const ParamKind k : script::paramsOf(e)) {
            switch (k) {
            case ParamKind::OutOpenStatus:
                return name + " openStatus=" + std::to_string(r.openStatus) + " scratchSeg=0x" + hexDigits(r.scratchSeg, 4);
            case ParamKind::OutMaxX:
                return name + " " + std::to_string(r.maxX) + " " + std::to_string(r.maxY);
            case ParamKind::OutRowDescriptor:
                return name + " " + hexDigits(r.descriptor[0], 4) + ":" + hexDigits(r.descriptor[1], 4) + " " +
                       std::to_string(r.descriptor[2]);
            default: break;
            }
        }
    }
    switch (e.result) {
    case drv::ResultKind::None: return "";
    case drv::ResultKind::Byte: return name + " AL=0x" + hexDigits(r.result.ax & 0xFF, 2);
    case drv::ResultKind::Word: return name + " AX=" + std::to_string(r.result.ax);
    case drv::ResultKind::Far: return name + " DX:AX=" + hexDigits(r.result.dx, 4) + ":" + hexDigits(r.result.ax, 4);
    }
    return "";
}

std::string describeCall(const script::Call& c, const CallRecord& r) {
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(c.slot)];
    std::string s = c.raw ? "Call " + std::to_string(c.slot) + " " + e.name + "(" : std::string(e.name) + "(";
    if (c.raw) {
        for (size_t i = 0; i < r.words.size(); ++i) s += (i ? ", 0x" : "0x") + hexDigits(r.words[i], 4);
        return s + ")";
    }
    size_t w = 0, next = 0;
    bool first = true;
    for (const ParamKind k : script::paramsOf(e)) {
        s += first ? "" : ", ";
        first = false;
        if (script::isPointer(k)) {
            s += hexDigits(r.words[w], 4) + ":" + hexDigits(r.words[w + 1], 4);
            if (script::isOutPointer(k))
                s += std::string(" ") + script::describe(k);
            else
                s += " [" + counted(c.args[next++].data.size(), "byte") + "]";
            w += 2;
            continue;
        }
        const uint16_t v = r.words[w++];
        ++next;
        if (k == ParamKind::Signed)
            s += std::to_string(static_cast<int16_t>(v));
        else if (k == ParamKind::Byte)
            s += "0x" + hexDigits(v, 2);
        else
            s += std::to_string(v);
    }
    return s + ")";
}

}  // namespace host
