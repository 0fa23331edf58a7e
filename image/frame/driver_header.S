// The DriverHeader at the start of the segment: the near jump to LoadEntry,
// the far pointer to DeviceName (its segment word relocated at load), the
// 80-byte banner at 0x07, the ReturnStubs at 0x57 (NullEntry among them) and
// the EntryTable at 0x73. The linker script checks every offset.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"

        .section .header, "ax"
// ---- DriverHeader -----------------------------------------------------------
        .globl driver_header
driver_header:
        .byte 0xE9                      // near jump, 16-bit displacement
        .word LoadEntry - (driver_header + 3)
        .globl device_name_pointer
device_name_pointer:
        .word DeviceName
        .globl reloc_device_name_segment
reloc_device_name_segment:
        .word 0                         // the driver's segment, relocated at load

// ---- banner, 0x07-0x56: printed by LoadEntry through DOS ----------------------
        .globl driver_banner
#include "banner.inc"

// ---- ReturnStubs, 0x57: far returns removing 0, 2, ..., 18 argument bytes ------
// The one removing 6 is NullEntry too (far, 3 words), which does nothing at
// all and clobbers nothing, not even the flags.
        .globl return_stubs, entry_NullEntry
return_stubs:
        retf
        .irp n, 2, 4, 6, 8, 10, 12, 14, 16, 18
        .if \n == 6
entry_NullEntry:
        .endif
        retf \n
        .endr

// ---- EntryTable, 0x73: the near address of every slot's entry, in slot order ---
        .globl entry_table
entry_table:
#define T3100_ENTRY(slot, name, words, kinds, result, ...) .word entry_##name
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY
        .globl entry_table_end
entry_table_end:
