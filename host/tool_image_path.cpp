/*
 * Picks the driver image when a command names none: an environment variable wins, then two places
 * relative to the running executable, then a compiled-in path.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/image_path.hpp"
#include "host/tool_commands.hpp"

namespace tool {

std::string defaultImagePath() {
    // An empty variable counts as unset; a set one is returned without checking that the file
    // exists.
    if (const char* chosen = std::getenv(host::kImageVariable); chosen != nullptr && *chosen != 0) return chosen;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path dir = exe.parent_path();
        for (const std::filesystem::path& candidate : {dir / "T3100.DRV", dir / ".." / "share" / "t3100drv" / "T3100.DRV"})
            if (std::filesystem::is_regular_file(candidate, ec))
                return std::filesystem::weakly_canonical(candidate, ec).string();
    }
    return T3100_DEFAULT_IMAGE;
}

}  // namespace tool
