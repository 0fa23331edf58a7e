#include "host/image_path.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kImageName = "T3100.DRV";
// The installation's layout, given by the build from its install
// directories: T3100_BIN_TO_IMAGE leads from bin/ to the image,
// T3100_HEADER_TO_IMAGE from the installed headers' host/ to it.
constexpr const char* kBinToImage = T3100_BIN_TO_IMAGE;
constexpr const char* kHeaderToImage = T3100_HEADER_TO_IMAGE;

// The file's whole path when it is a regular file.
std::string existing(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return {};
    const fs::path whole = fs::weakly_canonical(p, ec);
    return ec ? p.string() : whole.string();
}

}  // namespace

std::string findImage(const char* builtImage, const char* installedHeader) {
    if (const char* chosen = std::getenv(kImageVariable); chosen != nullptr && *chosen != 0) return chosen;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = exe.parent_path();
        for (const fs::path& candidate : {dir / kImageName, dir / kBinToImage})
            if (std::string found = existing(candidate); !found.empty()) return found;
    }
    if (builtImage != nullptr) return builtImage;
    const fs::path installed = fs::path(installedHeader).parent_path() / kHeaderToImage;
    const std::string found = existing(installed);
    return found.empty() ? installed.lexically_normal().string() : found;
}

}  // namespace host
