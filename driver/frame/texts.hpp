// The driver's constant texts.
#pragma once
#include <cstdint>

namespace drv {

inline constexpr int kBannerBytes = 80;

// The line printed by LoadEntry through DOS: our own wording, padded with
// blanks to exactly 80 bytes and ended by CR, LF and '$', so that the header
// fields after it keep their offsets.
struct DriverBannerText {
    char text[kBannerBytes];
};
inline constexpr DriverBannerText makeBanner() {
    constexpr const char words[] = "T3100 display driver: 640 x 400 monochrome, BIOS mode 74h";
    DriverBannerText b{};
    int i = 0;
    for (; words[i] != 0; ++i) b.text[i] = words[i];
    for (; i < kBannerBytes - 3; ++i) b.text[i] = ' ';
    b.text[kBannerBytes - 3] = '\r';
    b.text[kBannerBytes - 2] = '\n';
    b.text[kBannerBytes - 1] = '$';
    return b;
}
inline constexpr DriverBannerText kDriverBanner = makeBanner();

inline constexpr uint16_t kBannerOffset = 0x07;  // place of the banner in the header

}  // namespace drv

// NUL-terminated texts of the data area (the header's far pointer names the
// first one, so they have C linkage).
extern "C" const char DeviceName[26];
extern "C" const char VersionLine[23];
