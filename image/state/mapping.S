// World-to-screen mapping: window-relative value, ZoomTable entry when the
// zoom is not 1, plus the origin. Callers clip first, so a mapped
// window-relative value is never negative.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"

        .text
// ---- zoom_map_held --------------------------------------------------------------
// Near. In: DS = the driver's segment. Out: ZF clear when the zoom is 1 or a
// ZoomTable is held (drawing may go on), ZF set when a zoom other than 1 has
// no table to map through (the call draws nothing). Clobbers: flags.
        .globl zoom_map_held
zoom_map_held:
        cmp word ptr gs_zoom, 1
        jne 1f
        cmp word ptr gs_zoom, 0         // zoom 1: ZF clear
        ret
1:      cmp word ptr gs_zoomTableSeg, 0
        ret

// ---- zoom_entry -----------------------------------------------------------------
// Near. In: AX = i, DS = the driver's segment, a table held. Out: AX =
// ZoomTable entry i. Clobbers: BX, flags; keeps ES.
        .globl zoom_entry
zoom_entry:
        mov bx, ax
        shl bx, 1
        push es
        mov es, gs_zoomTableSeg
        mov ax, es:[bx]
        pop es
        ret

// ---- map_relative ---------------------------------------------------------------
// Near. In: AX = window-relative value. Out: AX = the value at zoom 1, its
// ZoomTable entry otherwise. Clobbers: BX, flags; keeps ES.
        .globl map_relative
map_relative:
        cmp word ptr gs_zoom, 1
        jne zoom_entry
        ret

// ---- map_x / map_y --------------------------------------------------------------
// Near. In: AX = world x (y), DS = the driver's segment. Out: AX = screen x
// (y): (x - winXMin) mapped, plus originX. Clobbers: BX, flags; keeps ES.
        .globl map_x
map_x:
        sub ax, gs_winXMin
        call map_relative
        add ax, gs_originX
        ret

        .globl map_y
map_y:
        sub ax, gs_winYMin
        call map_relative
        add ax, gs_originY
        ret

// ---- map_point ------------------------------------------------------------------
// Near. In: AX = world x, BX = world y, inside the window; DS = the driver's
// segment. Out: CX = screen x, DX = screen y, as map_x and map_y give them;
// at zoom 1 a shift by the origin less the window's corner, with no call.
// Clobbers: flags; keeps AX, BX, ES.
        .globl map_point
map_point:
        mov cx, ax
        mov dx, bx
        cmp word ptr gs_zoom, 1
        jne 1f
        sub cx, gs_winXMin
        add cx, gs_originX
        sub dx, gs_winYMin
        add dx, gs_originY
        ret
1:      push ax
        push bx
        call map_x
        mov cx, ax
        mov ax, dx
        call map_y
        mov dx, ax
        pop bx
        pop ax
        ret
