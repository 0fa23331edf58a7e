// The zoom and the ZoomTable: entry i of the table holds i div zoom for the
// zoom it was last built for, so that mapping a coordinate costs one read.
#pragma once
#include <cstdint>

namespace drv {

// Makes z the zoom, building the ZoomTable when z is not 1 and not the zoom
// of the last build. With no ZoomTable held the zoom is stored and nothing
// is built; a build never writes past the end of the held block.
void SetZoom(uint16_t z);
uint16_t GetZoom();

// Takes over a freshly allocated ZoomTable block: entry i = i for every entry
// the block holds (at most 32,768), no build yet.
void AttachZoomTable(uint16_t seg, uint16_t paragraphs);
// Forgets the block once it has gone back to DOS.
void DetachZoomTable();

}  // namespace drv
