// A DOS MZ executable read from bytes: the header fields, the relocation
// table and the load module, checked so that a loader can trust them.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

// A file that is not a loadable MZ image; the message names the file and
// the fault.
class MzError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fixed 28-byte header, field by field.
struct MzHeader {
    uint16_t lastPageBytes = 0;      // bytes used in the last 512-byte page; 0 = all
    uint16_t pages = 0;              // 512-byte pages of the file, the last one partial
    uint16_t relocationCount = 0;
    uint16_t headerParagraphs = 0;   // whole header, relocation table included
    uint16_t minExtraParagraphs = 0;
    uint16_t maxExtraParagraphs = 0;
    uint16_t initialSs = 0, initialSp = 0;
    uint16_t checksum = 0;
    uint16_t initialIp = 0, initialCs = 0;
    uint16_t relocationTableOffset = 0;
    uint16_t overlayNumber = 0;
};

// One relocation: the word at segment:offset of the load module holds a
// segment value to which the load segment is added.
struct MzRelocation {
    uint16_t offset = 0;
    uint16_t segment = 0;
    uint32_t moduleOffset() const { return (static_cast<uint32_t>(segment) << 4) + offset; }
};

// Where code and data lie in the load module, as the project's packer
// records it in the header after the fixed fields (file offset 0x1C: the
// word 0x4D4C, "LM", then code bytes from offset 0, data offset, data bytes).
// Files from elsewhere have no such record.
struct LoadModuleMap {
    static constexpr uint32_t kFileOffset = 28;
    static constexpr uint32_t kBytes = 8;
    static constexpr uint16_t kSignature = 0x4D4C;
    uint16_t codeBytes = 0;
    uint16_t dataOffset = 0;
    uint16_t dataBytes = 0;
};

class MzImage {
public:
    static constexpr uint32_t kFixedHeaderBytes = 28;
    static constexpr uint32_t kMaxLoadModuleBytes = 0x10000;
    // A file DOS could load at all lies below 640 KB; a longer one is refused
    // before it is read whole.
    static constexpr uint32_t kMaxFileBytes = 640 * 1024;

    // Throws MzError naming `name` and the first fault found.
    static MzImage parse(std::span<const uint8_t> file, const std::string& name);
    // Throws MzError naming the whole path and the fault (a file that
    // cannot be read: the system's reason).
    static MzImage readFile(const std::string& path);

    const std::string& name() const { return name_; }
    const MzHeader& header() const { return header_; }
    const std::vector<MzRelocation>& relocations() const { return relocations_; }
    std::span<const uint8_t> loadModule() const { return module_; }
    // File length the page fields give; the file may go on after it.
    uint32_t declaredFileBytes() const { return declaredFileBytes_; }
    uint32_t headerBytes() const { return header_.headerParagraphs * 16u; }
    uint16_t loadParagraphs() const { return static_cast<uint16_t>((module_.size() + 15) / 16); }
    // What a loader gives the image: the load module and the extra memory the
    // header asks for at least.
    uint32_t memoryParagraphs() const { return loadParagraphs() + uint32_t{header_.minExtraParagraphs}; }
    // The packer's record of the code's and the data's extent, when the
    // header holds a consistent one.
    const std::optional<LoadModuleMap>& moduleMap() const { return moduleMap_; }

private:
    std::string name_;
    MzHeader header_;
    std::vector<MzRelocation> relocations_;
    std::vector<uint8_t> module_;
    uint32_t declaredFileBytes_ = 0;
    std::optional<LoadModuleMap> moduleMap_;
};

}  // namespace host
