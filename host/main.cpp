// t3100: runs driver scripts on T3100.DRV in the emulated PC (or natively),
// draws the demo scene and shows what a host sees of the image.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/image_path.hpp"
#include "host/mz_image.hpp"
#include "host/operation_reference.hpp"
#include "host/script_parser.hpp"
#include "host/shown_path.hpp"
#include "host/tool_commands.hpp"
#include "t3100_image_layout.hpp"

namespace {

constexpr const char* kHelp = R"(usage: t3100 COMMAND [options]

  run SCRIPT    make a script's calls on the driver and write the screen
  demo          draw the built-in schematic scene
  info [IMAGE]  the image's MZ header, DriverHeader and LoadEntry results
  show FILE     the screen in T3100DEM's results file or a frame-buffer dump
  ops [NAME]    the operations: slot, arguments, result; NAME in full

Every command takes --help; run, demo and info take --image FILE (another
driver image). Without it the image is the file named by T3100_IMAGE, else
the T3100.DRV beside the tool or in the share/t3100drv beside its bin/.
t3100 --version names the version and the image.
)";

constexpr std::string_view kCommands[] = {"run", "demo", "info", "show", "ops", "--help", "--version"};

// The version, and the image this tool loads by default with its size.
int printVersion() {
    const std::string path = host::configuredImagePath();
    std::string image;
    try {
        const host::MzImage img = host::MzImage::readFile(path);
        image = std::to_string(img.declaredFileBytes()) + " bytes, a load module of " +
                std::to_string(img.loadModule().size()) + " bytes";
    } catch (const std::exception& e) {
        image = e.what();
    }
    std::printf("t3100 %s (the driver's load module as built: %u bytes)\nimage %s: %s\n", T3100_VERSION,
                t3100_image::kLoadModuleBytes, host::shownPath(path).c_str(), image.c_str());
    return std::fflush(stdout) == 0 ? tool::kExitOk : tool::kExitFailure;
}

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
        if (command == "show") return tool::showCommand(args);
        if (command == "ops") return tool::opsCommand(args);
        if (command == "--version") return printVersion();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "t3100 %s: %s\n", command.c_str(), e.what());
        return tool::kExitFailure;
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return tool::kExitOk;
    }
    std::string message = "t3100: unknown command '" + host::script::printableToken(command) + "'";
    if (const std::optional<std::string> near = host::ops::nearestName(command, kCommands))
        message += ": did you mean " + *near + "?";
    std::fprintf(stderr, "%s\n%s", message.c_str(), kHelp);
    return tool::kExitUsage;
}
