// libFuzzer target: the MZ loader. Byte 0 sets how much DOS memory the PC
// has; the rest is the file. A file is either refused with an MzError whose
// message names the file and the fault, leaving the PC untouched, or
// refused for lack of DOS memory keeping no block and writing nothing but
// arena headers, or loaded whole: its load module, relocated, in a DOS block of its own, nothing else
// in memory changed but that block, the host stack block and their arena
// headers. Any other outcome aborts.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/image_driver.hpp"
#include "host/mz_image.hpp"
#include "host/pc_compare.hpp"

namespace {

constexpr const char* kName = "fuzz.drv";

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "MZ loader: %s\n", what.c_str());
    std::abort();
}

void checkRefusal(const host::MzError& e, const std::string& name) {
    const std::string m = e.what();
    if (m.rfind(name + ": ", 0) != 0 || m.size() <= name.size() + 2)
        fault("refusal without the file's name and a reason: \"" + m + "\"");
}

void checkParsed(const host::MzImage& img, size_t fileBytes) {
    const host::MzHeader& h = img.header();
    const size_t module = img.loadModule().size();
    if (img.declaredFileBytes() > fileBytes) fault("accepted a file shorter than its header says");
    if (img.headerBytes() < host::MzImage::kFixedHeaderBytes) fault("accepted a header shorter than its fields");
    if (module == 0 || module > host::MzImage::kMaxLoadModuleBytes) fault("accepted a load module of bad size");
    if (module != img.declaredFileBytes() - img.headerBytes()) fault("load module is not the file past the header");
    if (img.relocations().size() != h.relocationCount) fault("relocation count differs from the header");
    for (const host::MzRelocation& r : img.relocations())
        if (r.moduleOffset() + 2 > module) fault("accepted a relocation outside the load module");
}

// The file through a path without touching the disk.
std::string memoryFile(const uint8_t* data, size_t size, int& fd) {
    fd = memfd_create("mz", 0);
    if (fd < 0 || (size && write(fd, data, size) != static_cast<ssize_t>(size))) fault("cannot make a memory file");
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    pc::MachineConfig config;
    // Memory from plenty down to too little for the image.
    if (data[0] & 1) config.memoryEnd = static_cast<uint16_t>(config.firstArena + 0x20 + (data[0] >> 1) * 0x20);
    const uint8_t* file = data + 1;
    const size_t fileBytes = size - 1;

    try {
        checkParsed(host::MzImage::parse({file, fileBytes}, kName), fileBytes);
    } catch (const host::MzError& e) {
        checkRefusal(e, kName);
    }

    pc::Machine machine(config);
    const std::vector<uint8_t> before(machine.memory().data(), machine.memory().data() + pc::kMemorySize);
    int fd = -1;
    const std::string path = memoryFile(file, fileBytes, fd);
    try {
        const host::ImageDriver driver(machine, path);
        const host::MzImage& img = driver.image();
        // The load module, relocated, at the driver's segment.
        std::vector<uint8_t> expected(img.loadModule().begin(), img.loadModule().end());
        for (const host::MzRelocation& r : img.relocations()) {
            const uint32_t at = r.moduleOffset();
            const auto w = static_cast<uint16_t>((expected[at] | (expected[at + 1] << 8)) + driver.segment());
            expected[at] = static_cast<uint8_t>(w);
            expected[at + 1] = static_cast<uint8_t>(w >> 8);
        }
        const uint32_t base = pc::linear(driver.segment(), 0);
        if (std::memcmp(machine.memory().data() + base, expected.data(), expected.size()) != 0)
            fault("the loaded image is not the relocated load module");
        std::vector<host::diff::MemoryRange> loaded = host::diff::rangesOfTheBuilds(machine, driver);
        loaded.push_back({base - 16, base});  // the arena headers DOS wrote
        const uint32_t stack = pc::linear(driver.stackSegment(), 0);
        loaded.push_back({stack - 16, stack});
        const uint32_t after = stack + host::ImageDriver::kStackParagraphs * 16u;
        loaded.push_back({after, after + 16});
        const auto outside = host::diff::rangesOutside(loaded);
        if (const auto d = host::diff::diffMemory(before.data(), machine.memory().data(), outside); d.count != 0)
            fault("loading changed memory outside its blocks at " + host::diff::hexWord(d.first, 5));
    } catch (const host::MzError& e) {
        checkRefusal(e, path);
        if (std::memcmp(before.data(), machine.memory().data(), pc::kMemorySize) != 0)
            fault(std::string("refused (") + e.what() + ") but memory was changed: half loaded");
    } catch (const std::runtime_error& e) {
        // Not enough DOS memory: a clear refusal too, with no block kept and
        // nothing but arena headers written.
        if (std::string(e.what()).find("no DOS memory") == std::string::npos)
            fault(std::string("unexpected failure: ") + e.what());
        std::vector<host::diff::MemoryRange> headers;
        for (const pc::Dos::Arena& a : machine.dos().arenas()) {
            if (a.owner != 0) fault(std::string("refused (") + e.what() + ") but a block is kept: half loaded");
            headers.push_back({a.header * 16u, a.header * 16u + 16u});
        }
        const auto outside = host::diff::rangesOutside(headers);
        if (host::diff::diffMemory(before.data(), machine.memory().data(), outside).count != 0)
            fault(std::string("refused (") + e.what() + ") but memory was written: half loaded");
    }
    close(fd);
    return 0;
}
