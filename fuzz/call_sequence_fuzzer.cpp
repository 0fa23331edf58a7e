// libFuzzer target: a short sequence of driver calls (fuzz/call_sequence.hpp)
// run on both builds in lockstep (fuzz/lockstep.hpp). Any fault, difference
// or ownership breach prints the layout and the steps as a regression-table
// entry and aborts. T3100_FUZZ_TRACE=1 prints every step before it runs
// (to reproduce a sanitizer report); T3100_FUZZ_IMAGE names the T3100.DRV to
// use (built with this binary); T3100_FUZZ_STRICT_FRAME_BUFFER=1 lets
// the driver write the frame buffer only while mode 74h is set. At exit the
// number of calls run, the largest instruction counts of one image call and,
// by operation, the deepest host stack and the largest 80286 clocks of one
// call go to stderr.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/cpu.hpp"
#include "fuzz/call_sequence.hpp"
#include "fuzz/lockstep.hpp"
#include "host/pc_compare.hpp"
#include "host/state_layout.hpp"

namespace {

// Instructions one image call may take before it counts as a runaway
// (T3100_FUZZ_INSTRUCTION_LIMIT overrides it).
constexpr uint64_t kInstructionLimit = host::Cpu::kDefaultInstructionLimit;

struct Totals {
    uint64_t inputs = 0, calls = 0;
    uint64_t maxInstructions[drv::kEntryCount + 1] = {};  // by slot, LoadEntry last
    uint16_t maxStackBytes[drv::kEntryCount + 1] = {};    // of the host's stack, likewise
    uint64_t maxClocks[drv::kEntryCount + 1] = {};         // 80286 clocks of one image call, likewise
    bool trace = false;
    bool strictFrameBuffer = false;
    uint64_t instructionLimit = kInstructionLimit;
};
Totals totals;

const char* nameOf(int slot) {
    return slot == drv::kEntryCount ? "LoadEntry" : drv::kEntryTable[static_cast<size_t>(slot)].name;
}

// The totals, and the three operations with the largest image calls.
void printTotals() {
    int order[drv::kEntryCount + 1];
    for (int i = 0; i <= drv::kEntryCount; ++i) order[i] = i;
    std::sort(std::begin(order), std::end(order),
              [](int a, int b) { return totals.maxInstructions[a] > totals.maxInstructions[b]; });
    std::fprintf(stderr, "t3100 call-sequence fuzzer: %llu calls in %llu inputs; largest image calls:",
                 static_cast<unsigned long long>(totals.calls), static_cast<unsigned long long>(totals.inputs));
    for (int i = 0; i < 3; ++i)
        std::fprintf(stderr, " %s %llu%s", nameOf(order[i]),
                     static_cast<unsigned long long>(totals.maxInstructions[order[i]]), i < 2 ? "," : "");
    std::fprintf(stderr, " instructions\n");
    std::sort(std::begin(order), std::end(order),
              [](int a, int b) { return totals.maxStackBytes[a] > totals.maxStackBytes[b]; });
    std::fprintf(stderr,
                 "t3100 call-sequence fuzzer: by operation, the deepest host stack in bytes and the largest 80286 "
                 "clocks of one call:");
    for (int i = 0; i <= drv::kEntryCount; ++i)
        if (totals.maxStackBytes[order[i]] != 0 || totals.maxClocks[order[i]] != 0)
            std::fprintf(stderr, " %s %u %llu,", nameOf(order[i]), totals.maxStackBytes[order[i]],
                         static_cast<unsigned long long>(totals.maxClocks[order[i]]));
    std::fprintf(stderr, "\n");
}

// T3100.DRV and its state layout as they were when the fuzzer started, in
// memory: a rebuild while the fuzzer runs does not reach them.
std::string imageCopy, layoutCopy;

std::string copyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const int fd = memfd_create(path.c_str(), 0);
    if (!in || fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::fprintf(stderr, "cannot copy %s\n", path.c_str());
        std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string layoutLine(const fuzz::Layout& layout, const fuzz::Lockstep& pcs) {
    char seed[32];
    std::snprintf(seed, sizeof seed, "0x%016llX", static_cast<unsigned long long>(layout.flagSeed));
    return "lowHostParagraphs " + host::diff::hexWord(layout.lowHostParagraphs) + ", driverSeg " +
           host::diff::hexWord(pcs.driverSeg()) + ", hostParagraphs " +
           host::diff::hexWord(pcs.hostParagraphs()) + ", startVideoMode " + host::diff::hexWord(layout.startVideoMode, 2) +
           ", wrappedArguments " + std::to_string(layout.wrappedArguments) + ", flagSeed " + seed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    totals.trace = std::getenv("T3100_FUZZ_TRACE") != nullptr;
    totals.strictFrameBuffer = std::getenv("T3100_FUZZ_STRICT_FRAME_BUFFER") != nullptr;
    if (const char* limit = std::getenv("T3100_FUZZ_INSTRUCTION_LIMIT")) totals.instructionLimit = std::strtoull(limit, nullptr, 0);
    std::atexit(printTotals);
    const char* image = std::getenv("T3100_FUZZ_IMAGE");
    if (image == nullptr) image = T3100_DEFAULT_IMAGE;
    imageCopy = copyFile(image);
    layoutCopy = copyFile(host::stateLayoutPath(image));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CallSequence sequence({data, size});
    fuzz::Layout layout = sequence.layout();
    if (totals.strictFrameBuffer) layout.frameBuffer = host::OwnershipCheck::FrameBuffer::WhileGraphicsMode;
    fuzz::Lockstep pcs(layout, totals.instructionLimit, imageCopy, layoutCopy);
    ++totals.inputs;
    if (totals.trace) std::fprintf(stderr, "layout: %s\n", layoutLine(layout, pcs).c_str());
    std::vector<fuzz::Step> done;
    while (std::optional<fuzz::Step> step = sequence.next(fuzz::aimAt(pcs))) {
        done.push_back(*step);
        if (totals.trace) std::fprintf(stderr, "    %s,\n", fuzz::describeStep(*step).c_str());
        if (step->poke) {
            pcs.poke(step->seg, step->off, step->bytes);
            continue;
        }
        const std::string failure = pcs.call(step->slot, step->words);
        ++totals.calls;
        const int index = step->slot == host::kLoadEntrySlot ? drv::kEntryCount : step->slot;
        totals.maxInstructions[index] = std::max(totals.maxInstructions[index], pcs.lastInstructions());
        totals.maxStackBytes[index] = std::max(totals.maxStackBytes[index], pcs.lastStackBytes());
        totals.maxClocks[index] = std::max(totals.maxClocks[index], pcs.lastClocks());
        if (failure.empty()) continue;
        std::fprintf(stderr, "\n%s\n\nlayout: %s\nsteps:\n", failure.c_str(), layoutLine(layout, pcs).c_str());
        for (const fuzz::Step& s : done) std::fprintf(stderr, "    %s,\n", fuzz::describeStep(s).c_str());
        std::abort();
    }
    return 0;
}
