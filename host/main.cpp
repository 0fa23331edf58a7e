// t3100: runs driver scripts on T3100.DRV in the emulated PC (or natively),
// draws the demo scene and shows what a host sees of the image.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/tool_commands.hpp"

namespace {

constexpr const char* kHelp = R"(usage: t3100 COMMAND [options]

  run SCRIPT    make a script's calls on the driver and write the screen
  demo          draw the built-in schematic scene
  info [IMAGE]  the image's MZ header, DriverHeader and LoadEntry results

Every command takes --image FILE (another driver image) and --help.
)";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kHelp, stderr);
        return tool::kExitUsage;
    }
    const std::string command = argv[1];
    const tool::Args args(argv + 2, argv + argc);
    try {
        if (command == "run") return tool::runCommand(args);
        if (command == "demo") return tool::demoCommand(args);
        if (command == "info") return tool::infoCommand(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "t3100 %s: %s\n", command.c_str(), e.what());
        return tool::kExitFailure;
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return tool::kExitOk;
    }
    std::fprintf(stderr, "t3100: unknown command '%s'\n%s", host::script::printable(command).c_str(), kHelp);
    return tool::kExitUsage;
}
