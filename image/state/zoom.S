// The zoom and the ZoomTable: entry i of the table holds i div zoom for the
// zoom it was last built for, so that mapping a coordinate costs one read.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .set ADDRESSABLE_ENTRIES, 0x8000        // 64 KB of words
        .set NOT_BUILT, 0xFFFF

        .section .data.zoom, "aw"
        .balign 2
// Size of the held block in entries, known from its allocation; a build is
// cut at this bound, so a zoom above the one opened cannot write past it.
        .globl zoomTableRoom
zoomTableRoom: .word 0

        .text
// ---- GetZoom ------------------------------------------------------------------
// Far, 0 words. Out: AX = the zoom.
        LEAF_ENTRY GetZoom, 0
        mov ax, cs:gs_zoom
        LEAF_RETURN

// ---- SetZoom ------------------------------------------------------------------
// Far, 1 word: z. Builds the ZoomTable when z is not 1, not the zoom of the
// last build, and a table is held; then z is the zoom.
        ENTRY SetZoom, 1, bx, cx, si, di
        mov bx, ARG(0)
        cmp bx, 1
        je 1f
        cmp bx, gs_tableZoom
        je 1f
        cmp word ptr gs_zoomTableSeg, 0
        je 1f
        call build_zoom_table
        mov gs_tableZoom, bx
1:      mov gs_zoom, bx
        ENTRY_RETURN

// ---- build_zoom_table -----------------------------------------------------------
// Near. In: BX = z (any value), DS = the driver's segment, a table held.
// Entry i = i div z for i below the built count: z × 640 entries when that is
// below 32,768, else (32,767 div z) × z; one block store per group of z equal
// values, never past zoomTableRoom entries.
// Clobbers: AX, CX, DX, SI, DI, ES, flags.
build_zoom_table:
        mov ax, TABLE_SPAN
        mul bx                          // DX:AX = z × 640
        mov si, TABLE_SPAN              // SI = groups
        test dx, dx
        jnz 2f
        cmp ax, ADDRESSABLE_ENTRIES
        jb 3f
2:      mov ax, 0x7FFF                  // z >= 52 here: no divide overflow
        xor dx, dx
        div bx
        mov si, ax
3:      mov es, gs_zoomTableSeg
        xor di, di
        mov dx, zoomTableRoom
        xor ax, ax                      // AX = value
4:      cmp ax, si
        je 6f
        test dx, dx
        jz 6f
        mov cx, bx                      // run = min(z, room)
        cmp cx, dx
        jb 5f
        mov cx, dx
5:      sub dx, cx
        rep stosw                       // offsets wrap inside the segment
        inc ax
        jmp 4b
6:      ret

// ---- attach_zoom_table ----------------------------------------------------------
// Near. In: AX = segment of a freshly allocated block, CX = its paragraphs,
// DS = the driver's segment. Takes the block over as the ZoomTable: entry
// i = i for every entry it holds (at most 32,768), no build yet.
// Clobbers: AX, CX, DI, ES, flags.
        .globl attach_zoom_table
attach_zoom_table:
        mov gs_zoomTableSeg, ax
        mov word ptr gs_tableZoom, NOT_BUILT
        mov es, ax
        mov ax, ADDRESSABLE_ENTRIES
        cmp cx, ADDRESSABLE_ENTRIES / 8
        jae 1f
        mov ax, cx
        shl ax, 3
1:      mov zoomTableRoom, ax
        mov cx, ax
        xor ax, ax
        xor di, di
        jcxz 3f
2:      stosw
        inc ax
        loop 2b
3:      ret

// ---- detach_zoom_table ----------------------------------------------------------
// Near. In: DS = the driver's segment. Forgets the block once it has gone
// back to DOS. Clobbers: nothing.
        .globl detach_zoom_table
detach_zoom_table:
        mov word ptr gs_zoomTableSeg, 0
        mov word ptr zoomTableRoom, 0
        ret
