// The one GraphicsState of the driver and the setters that only store or
// read it.
#pragma once
#include <cstdint>

#include "driver/state/driver_state.hpp"

namespace drv {

enum class WriteMode : uint8_t { Or = 0, Xor = 1 };

// Copy kept by SaveState, fields in their stored order.
struct SavedState {
    uint8_t color = 0x0F;
    uint16_t zoom = 1;
    int16_t curX = 0, curY = 0;
    int16_t winXMin = 0, winYMin = 0, winXMax = 0, winYMax = 0;
    int16_t originX = 0, originY = 0;
    bool operator==(const SavedState&) const = default;
};

struct GraphicsState {
    int16_t cursorX = 0, cursorY = 0;
    uint8_t cursorShown = 0;
    uint8_t cursorStyle = 0;  // 0 = arrow, other = crosshair
    int16_t cursorSize = 10;
    uint8_t color = 0x0F;
    uint16_t zoom = 1;
    uint16_t tableZoom = 0xFFFF;  // zoom of the last ZoomTable build (kNoTableBuild: none)
    int16_t curX = 0, curY = 0;
    int16_t winXMin = 0, winYMin = 0, winXMax = 0, winYMax = 0;
    int16_t originX = 0, originY = 0;
    SavedState saved{};
    uint16_t zoomTableSeg = 0;      // 0 = no ZoomTable held
    uint8_t graphicsModeSet = 0;    // 0xFF while mode 74h set by OpenDisplay is in force
    uint8_t altGlyphPending = 0;
    uint8_t savedVideoMode = 7, savedVideoPage = 0;
    WriteMode writeMode = WriteMode::Or;
    uint16_t scratchSeg = 0;        // segment of scratchStart and scratchHalf; 0 = none
    bool operator==(const GraphicsState&) const = default;
};

inline constexpr int16_t kMaxX = 639;
inline constexpr int16_t kMaxY = 399;
// The zoom of the last ZoomTable build before any build.
inline constexpr uint16_t kNoTableBuild = 0xFFFF;

// Whether a screen point lies on the screen: the last test before mapped
// coordinates reach the raster layer. The host keeps the window's mapped
// image on the screen; when it breaks that (origin or window beyond the
// screen, a table not built for the zoom) points can map off the screen.
inline bool onScreen(int16_t sx, int16_t sy) {
    return static_cast<uint16_t>(sx) <= static_cast<uint16_t>(kMaxX) &&
           static_cast<uint16_t>(sy) <= static_cast<uint16_t>(kMaxY);
}
inline constexpr uint16_t kTableSpan = 640;
inline constexpr uint16_t kHandshakeReply = 2;
inline constexpr uint16_t kScratchHalfOffset = 0x2000;
inline constexpr uint16_t kScratchBytes = 0x4000;

inline constexpr uint8_t kColorTable[16] = {0x00, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                            0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};

extern GraphicsState gs;

void SetColor(uint8_t index);
uint8_t GetColor();
void SetWindow(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax);
void SetOrigin(int16_t x, int16_t y);
void SaveState();
void RestoreState();

}  // namespace drv
