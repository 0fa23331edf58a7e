/*
 * Finds the first way in which the native and image builds disagree after a call. resultDifference
 * looks at the returned registers, MachineComparer at memory, DOS output and logged service calls,
 * in that order. The comparer refers to both sessions' machines, so the sessions must outlive it,
 * and it remembers how much output and log it has seen so that each comparison covers only what
 * was added since.
 */
#include "host/machine_compare.hpp"

#include <algorithm>
#include <stdexcept>

namespace host {

using diff::hexWord;

// Only the registers that carry the operation's declared result count. For a Byte result, AX of
// 0x120F and 0x340F agree, since AL is 0x0F in both.
std::optional<std::string> resultDifference(const drv::EntryInfo& e, native::CallResult n, native::CallResult i) {
    switch (e.result) {
    case drv::ResultKind::None: return std::nullopt;
    case drv::ResultKind::Byte:
        if ((n.ax & 0xFF) == (i.ax & 0xFF)) return std::nullopt;
        return "AL native " + hexWord(n.ax & 0xFF, 2) + ", image " + hexWord(i.ax & 0xFF, 2);
    case drv::ResultKind::Word:
        if (n.ax == i.ax) return std::nullopt;
        return "AX native " + hexWord(n.ax) + ", image " + hexWord(i.ax);
    case drv::ResultKind::Far:
        if (n.ax == i.ax && n.dx == i.dx) return std::nullopt;
        return "DX:AX native " + hexWord(n.dx) + ":" + hexWord(n.ax) + ", image " + hexWord(i.dx) + ":" +
               hexWord(i.ax);
    }
    return std::nullopt;
}

MachineComparer::MachineComparer(const DriverSession& native, const DriverSession& image)
    : native_(native.machine()), image_(image.machine()), hostSeg_(image.hostSeg()) {
    // Must come before the ranges are worked out, which dereferences the image driver.
    if (image.imageDriver() == nullptr || native.imageDriver() != nullptr)
        throw std::logic_error("MachineComparer takes a native session and an image session");
    // Worked out once and used for every later comparison.
    compared_ = diff::rangesOutside(diff::rangesOfTheBuilds(image_, *image.imageDriver()));
}

std::optional<std::string> MachineComparer::difference() {
    std::optional<std::string> found;
    // Memory has no mark of what was seen: a difference that stays is reported again each time.
    const diff::MemoryDifference m = diff::diffMemory(native_.memory().data(), image_.memory().data(), compared_);
    if (m.count != 0)
        found = "memory differs in " + std::to_string(m.count) + " byte(s), the first at " +
                diff::describeAddress(native_, hostSeg_, m.first, native_.memory().data()[m.first],
                                      image_.memory().data()[m.first]);

    const std::string& a = native_.dos().output();
    const std::string& b = image_.dos().output();
    // substr throws for a start beyond the end, so the mark is held to the present length.
    const std::string newA = a.substr(std::min(nativeOutputSeen_, a.size()));
    const std::string newB = b.substr(std::min(imageOutputSeen_, b.size()));
    // The marks advance even when a difference was already found, so the next comparison does not
    // repeat old output.
    nativeOutputSeen_ = a.size();
    imageOutputSeen_ = b.size();
    if (!found && newA != newB) found = "DOS output differs: native \"" + newA + "\", image \"" + newB + "\"";

    const auto& la = native_.log();
    const auto& lb = image_.log();
    const size_t na = la.size() - std::min(nativeLogSeen_, la.size());
    const size_t nb = lb.size() - std::min(imageLogSeen_, lb.size());
    // Runs to the longer log, so an extra call on one side is a difference too. With two new calls
    // natively and three on the image, the first two alike, the message names call 3 and "none"
    // for native. Numbers count from the last comparison.
    for (size_t k = 0; !found && k < std::max(na, nb); ++k) {
        const pc::ServiceCall* x = k < na ? &la[nativeLogSeen_ + k] : nullptr;
        const pc::ServiceCall* y = k < nb ? &lb[imageLogSeen_ + k] : nullptr;
        if (x && y && diff::sameService(*x, *y)) continue;
        found = "service call " + std::to_string(k + 1) + " differs: native " +
                (x ? diff::describeService(*x) : "none") + ", image " + (y ? diff::describeService(*y) : "none");
    }
    nativeLogSeen_ = la.size();
    imageLogSeen_ = lb.size();
    return found;
}

}  // namespace host
