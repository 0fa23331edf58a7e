// Entry layer of the real-mode image: the DriverHeader, LoadEntry and one far
// entry per operation.
//
// Every entry keeps the host's BX, CX, SI, DI, BP, DS (and FS, GS and the
// high halves of the 32-bit registers; ES is returned as the driver's segment), loads the driver's segment from a
// relocated word, runs the C++ operation on the driver's private stack (GCC's
// code needs SS = DS = ES) with the address of the argument words on the
// host's stack, returns its result in AX and DX, and removes exactly its
// argument words.
        .code16
        .section .note.GNU-stack, "", @progbits

// ---- DriverHeader, offsets 0x00-0x06 ----------------------------------------
        .section .header.start, "ax"
        .globl _start
_start:
        .byte 0xE9                      // near jump to LoadEntry
        .word LoadEntry - . - 2
        .globl devicename_pointer
devicename_pointer:
        .word DeviceName                // far pointer to the device name
reloc_devicename_segment:
        .word 0                         // our segment, relocated at load

// ---- offsets 0x07-0x56: the 80-byte banner, from .header.banner ------------

// ---- ReturnStubs, EntryTable, LoadEntry --------------------------------------
        .section .header.rest, "ax"
        .globl return_stubs
return_stubs:
        lret
        .irp n, 2, 4, 6, 8, 10, 12, 14, 16, 18
        lret $\n
        .endr

#define T3100_ENTRY(slot, name, words, kinds, result, built) .word entry_##name
        .globl entry_table
entry_table:
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY

        .globl LoadEntry
LoadEntry:
        pushw $op_LoadEntry
        callw common_entry
        lret $4

// ---- one far entry per slot ---------------------------------------------------
        .text
.macro STUB slot, name, words
        .ifndef entry_\name            // a second slot of one operation shares its entry
entry_\name:
        pushw $op_\name
        callw common_entry
        .if \words
        lret $(2 * \words)
        .else
        lret
        .endif
        .endif
.endm
#define T3100_ENTRY(slot, name, words, kinds, result, built) STUB slot, name, words
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY

// Host stack on arrival: near return, operation address, far return (4
// bytes), then the argument words. The C++ body is called with one 32-bit
// argument, the host-stack address of the argument words (segment in the high
// word), and reads them through the port. EBX, ESI, EDI and EBP are kept by
// the C++ body itself; ECX, DS, FS and GS are saved here. The host's stack is
// addressed through SP alone, since ESP's high half is the host's.
common_entry:
        pushw %ds
        pushw %fs
        pushw %gs
        pushl %ecx
        movzwl %sp, %ecx
        movzwl %ss:12(%ecx), %edx       // the operation
        leaw 18(%ecx), %cx              // first argument word
        movw %cs:reloc_driver_segment, %ax
        movw %ax, %ds
        movw %ax, %es
        movw %ss, host_ss
        movl %esp, host_esp
        movw %ax, %ss                   // interrupts wait for the next instruction
        movl $private_stack_top, %esp
        pushw host_ss
        pushw %cx
        movw $0xB800, %ax
        movw %ax, %gs
        cld
        calll *%edx
        movl %eax, %edx
        shrl $16, %edx
        movw host_ss, %ss
        movl host_esp, %esp
        popl %ecx
        popw %gs
        popw %fs
        popw %ds
        retw $2

        .section .rodata.relocated, "a"
reloc_driver_segment:
        .word 0                         // our segment, relocated at load

        .section .entry.bss, "aw"
        .balign 4
host_esp:       .long 0
host_ss:        .word 0
        .balign 16
private_stack:  .space 4096
private_stack_top:

// Read by the packer, not part of the image: the data area's bounds and the
// words that hold our own segment, which go into the relocation table.
        .section .imageinfo, "", @progbits
        .long t3100_data_start
        .long t3100_image_end
        .long 2
        .long reloc_devicename_segment
        .long reloc_driver_segment
