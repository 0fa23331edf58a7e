// Writes the operations' reference into a directory: operations.json (for
// the web page's completion and help) and operations.md (which
// docs/operations.md must equal). Built from the entry list alone.
#include <cstdio>
#include <string>

#include "host/operation_reference.hpp"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: t3100_operations DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const auto& [name, text] : {std::pair{"/operations.json", host::ops::json()},
                                     std::pair{"/operations.md", host::ops::markdown()}}) {
        if (!writeFile(dir + name, text)) {
            std::perror((dir + name).c_str());
            return 1;
        }
    }
    return 0;
}
