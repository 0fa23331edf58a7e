// A single world point relative to the current position, tested against the
// window and plotted by the WriteMode (point lists and oval outlines).
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text

// ---- plot_world_point ----------------------------------------------------
// Plots world point (curX + u, curY + v) when it lies inside the window and
// maps onto the screen (off the screen only when the host broke the
// window/origin limit, or a table built for another zoom maps past the
// window's mapped edge).
// Precondition: a ZoomTable is held when the zoom is not 1.
// In: AX = u, BX = v; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, DI.
        .globl plot_world_point
plot_world_point:
        add ax, [gs_curX]
        add bx, [gs_curY]
        cmp ax, [gs_winXMax]
        jg 9f
        cmp bx, [gs_winYMax]
        jg 9f
        cmp ax, [gs_winXMin]
        jl 9f
        cmp bx, [gs_winYMin]
        jl 9f
        cmp word ptr [gs_zoom], 1
        jne 1f
        mov cx, ax                  // zoom 1: map_point's shift, inline
        sub cx, [gs_winXMin]
        add cx, [gs_originX]
        mov dx, bx
        sub dx, [gs_winYMin]
        add dx, [gs_originY]
        jmp 2f
1:      call map_point
2:      cmp cx, MAX_X               // unsigned: off the screen either way
        ja 9f
        cmp dx, MAX_Y
        ja 9f
        jmp plot_pixel              // CX = x, DX = y
9:      ret
