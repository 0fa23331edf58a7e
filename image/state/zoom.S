// The zoom and the ZoomTable: entry i of the table holds i div zoom for the
// zoom it was last built for, so that mapping a coordinate costs one read.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .set ADDRESSABLE_ENTRIES, 0x8000        // 64 KB of words
        .set NOT_BUILT, 0xFFFF

// Zoom 2's groups, two equal words each, PAIR_GROUPS_A_PASS a pass; AX =
// the value, ES:DI the first word. Clobbers: AX, DI.
        .set PAIR_GROUPS_A_PASS, 8
        .macro PAIR_GROUPS
        .rept PAIR_GROUPS_A_PASS
        stosw
        stosw
        inc ax
        .endr
        .endm

// n ascending words from AX at ES:DI. Clobbers: AX, DI.
        .macro ASCENDING_WORDS n:req
        .rept \n
        stosw
        inc ax
        .endr
        .endm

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
// values, never past zoomTableRoom entries (a cut build ends in a part group).
// Clobbers: AX, CX, DX, SI, DI, ES, flags.
build_zoom_table:
        mov ax, TABLE_SPAN
        mul bx                          // DX:AX = z × 640
        mov si, TABLE_SPAN              // SI = groups
        test dx, dx
        jnz 1f
        cmp ax, ADDRESSABLE_ENTRIES
        jb 2f
1:      mov ax, 0x7FFF                  // z >= 52 here: no divide overflow
        xor dx, dx
        div bx
        mov si, ax
        mul bx                          // AX = the built count, below 32,768
2:      xor dx, dx                      // DX = entries of a part group
        cmp ax, zoomTableRoom
        jbe 3f
        mov ax, zoomTableRoom           // cut: z >= 1 here
        div bx
        mov si, ax
3:      mov es, gs_zoomTableSeg
        xor di, di
        xor ax, ax                      // AX = value
        cmp bx, 2                       // never cut: every table holds at
        jne 5f                          // least 1,288 entries (maximum zoom 2)
        mov cx, TABLE_SPAN / PAIR_GROUPS_A_PASS
4:      PAIR_GROUPS
        loop 4b
        ret
5:      test si, si
        jz 7f
6:      mov cx, bx
        rep stosw                       // offsets wrap inside the segment
        inc ax
        cmp ax, si
        jne 6b
7:      mov cx, dx
        rep stosw
        ret

// ---- attach_zoom_table ----------------------------------------------------------
// Near. In: AX = segment of a freshly allocated block, CX = its paragraphs,
// DS = the driver's segment. gs_tableZoom is NOT_BUILT already: only
// SetZoom with a table held changes it, and close_tables puts it back when the
// table goes. Takes the block over as the ZoomTable: entry
// i = i for every entry it holds (at most 32,768, eight a paragraph), no
// build yet.
// Clobbers: AX, CX, DI, ES, flags.
        .globl attach_zoom_table
attach_zoom_table:
        mov gs_zoomTableSeg, ax
        mov es, ax
        cmp cx, ADDRESSABLE_ENTRIES / 8
        jb 1f
        mov cx, ADDRESSABLE_ENTRIES / 8
1:      mov ax, cx
        shl ax, 3
        mov zoomTableRoom, ax
        xor ax, ax
        xor di, di
        jcxz 3f
2:      ASCENDING_WORDS 8               // one paragraph a pass
        loop 2b
3:      ret

// ---- detach_zoom_table ----------------------------------------------------------
// Near. In: DS = the driver's segment. Forgets the block once it has gone
// back to DOS. Clobbers: AX.
        .globl detach_zoom_table
detach_zoom_table:
        xor ax, ax
        mov gs_zoomTableSeg, ax
        mov zoomTableRoom, ax
        ret
