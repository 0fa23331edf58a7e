#include "driver/state/zoom.hpp"

#include "driver/port/entry_args.hpp"
#include "driver/port/port.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/state_items.hpp"

namespace drv {
namespace {

constexpr uint16_t kAddressableEntries = 0x8000;  // 64 KB of words

// Size of the held block in entries, known from its allocation; a build is
// cut at this bound, so a zoom above the one opened cannot write past it.
DRIVER_STATE constinit uint16_t zoomTableRoom = 0;
DRIVER_STATE_LABEL(zoomTableRoom, zoomTableRoom)

// Entry i = i div z for i below the built count: z × 640 when that is below
// 32,768, else (32,767 div z) × z. One block store per group of z equal values,
// never past zoomTableRoom entries (a cut build ends in a part group).
void buildZoomTable(uint16_t z) {
    const uint32_t product = static_cast<uint32_t>(z) * kTableSpan;
    uint16_t groups = product < kAddressableEntries ? kTableSpan : static_cast<uint16_t>(0x7FFF / z);
    uint16_t part = 0;
    if (static_cast<uint32_t>(groups) * z > zoomTableRoom) {  // z >= 1 here
        groups = static_cast<uint16_t>(zoomTableRoom / z);
        part = static_cast<uint16_t>(zoomTableRoom % z);
    }
    uint16_t offset = 0;
    for (uint16_t value = 0; value != groups; ++value) {
        port::farFill16(gs.zoomTableSeg, offset, value, z);
        offset = static_cast<uint16_t>(offset + 2 * z);
    }
    port::farFill16(gs.zoomTableSeg, offset, groups, part);
}

}  // namespace

void SetZoom(uint16_t z) {
    if (z != 1 && z != gs.tableZoom && gs.zoomTableSeg != 0) {
        buildZoomTable(z);
        gs.tableZoom = z;
    }
    gs.zoom = z;
}

uint16_t GetZoom() { return gs.zoom; }

void AttachZoomTable(uint16_t seg, uint16_t paragraphs) {
    gs.zoomTableSeg = seg;
    gs.tableZoom = kNoTableBuild;
    zoomTableRoom = paragraphs >= kAddressableEntries / 8 ? kAddressableEntries
                                                          : static_cast<uint16_t>(paragraphs * 8);
    for (uint16_t i = 0; i != zoomTableRoom; ++i)
        port::farWrite16(seg, static_cast<uint16_t>(i * 2), i);
}

void DetachZoomTable() {
    gs.zoomTableSeg = 0;
    zoomTableRoom = 0;
}

}  // namespace drv

DRIVER_ENTRY(SetZoom, 1) {
    drv::SetZoom(a.u(0));
    return 0;
}
DRIVER_ENTRY(GetZoom, 0) { return drv::GetZoom(); }
