#include <unistd.h>

#include <string>
#include <sys/stat.h>

#include "host/tool_commands.hpp"

namespace tool {

namespace {

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string defaultImagePath() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        const std::string path(exe, static_cast<size_t>(n));
        const std::string dir = path.substr(0, path.find_last_of('/') + 1);
        for (const std::string& candidate : {dir + "T3100.DRV", dir + "../share/t3100drv/T3100.DRV"})
            if (isFile(candidate)) return candidate;
    }
    return T3100_DEFAULT_IMAGE;
}

}  // namespace tool
