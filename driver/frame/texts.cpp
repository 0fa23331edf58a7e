/*
 * Defines two NUL-terminated texts with C linkage and checks their exact sizes and endings at
 * compile time.
 */
#include "driver/frame/texts.hpp"

extern "C" constexpr const char DeviceName[26] = "Toshiba 3100  640x400 B&W";
extern "C" constexpr const char VersionLine[23] = "   V4.02   12-FEB-91\r\n";

static_assert(sizeof(DeviceName) == 26 && DeviceName[25] == 0);
static_assert(sizeof(VersionLine) == 23 && VersionLine[20] == '\r' && VersionLine[21] == '\n');
