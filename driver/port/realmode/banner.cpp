// Places the banner at offset 0x07 of the image, inside the DriverHeader.
#include "driver/frame/texts.hpp"

extern "C" [[gnu::section(".header.banner"), gnu::used]] constexpr drv::DriverBannerText
    DriverBanner = drv::kDriverBanner;
