// The clipped solid and dotted lines in world coordinates: each moves the
// current position to its unclipped end, clips in world coordinates (the
// solid line takes vertical and horizontal lines by comparisons alone), maps
// both ends, drops the line when an end maps off the screen, and hands the
// screen ends to the raster routines, or plots one point when both ends map
// to one.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/lines/line_entry.inc"

// ZOOM_1_ENDS worker, clip: the current position to (x2, y2) (AX, BX), and
// at zoom 1 a line with both ends in the window straight to `worker` on the
// screen, by one shift an axis: x - winXMin read unsigned is at most
// winXMax - winXMin exactly when x lies in a window that holds any x, and
// plus originX it is the screen x, which is checked against the screen the
// same way (an end off it drops the line). Any other line goes to `clip`
// with its world ends as they came.
// In: CX = x1, DX = y1, AX = x2, BX = y2. Clobbers: SI, DI.
        .macro ZOOM_1_ENDS worker, clip
        mov [gs_curX], ax
        mov [gs_curY], bx
        cmp word ptr [gs_zoom], 1
        jne \clip
        mov si, [gs_winXMin]
        mov di, [gs_winXMax]
        sub di, si                      // DI = the window's width less one
        jl \clip                        // no x in the window
        sub cx, si
        sub ax, si                      // window-relative x
        cmp cx, di
        ja 7f
        cmp ax, di
        ja 7f
        mov si, [gs_winYMin]
        mov di, [gs_winYMax]
        sub di, si
        jl 6f
        sub dx, si
        sub bx, si                      // window-relative y
        cmp dx, di
        ja 5f
        cmp bx, di
        ja 5f
        mov si, [gs_originX]
        add cx, si
        add ax, si
        mov si, [gs_originY]
        add dx, si
        add bx, si
        cmp cx, MAX_X                   // unsigned: off the screen either way
        ja 9f
        cmp ax, MAX_X
        ja 9f
        cmp dx, MAX_Y
        ja 9f
        cmp bx, MAX_Y
        ja 9f
        jmp \worker
5:      add dx, si                      // back to world coordinates
        add bx, si
6:      mov si, [gs_winXMin]
7:      add cx, si
        add ax, si
        jmp \clip
9:      ret
        .endm

        .text

// ---- entry_MoveTo, entry_MoveRel -----------------------------------------
// Far. MoveTo(x, y): the current position to (x, y); MoveRel(dx, dy): moved
// by (dx, dy), 16-bit. Clobbers nothing the host keeps.
        ENTRY MoveTo, 2
        mov ax, ARG(0)
        mov [gs_curX], ax
        mov ax, ARG(1)
        mov [gs_curY], ax
        ENTRY_RETURN

        ENTRY MoveRel, 2
        mov ax, ARG(0)
        add [gs_curX], ax
        mov ax, ARG(1)
        add [gs_curY], ax
        ENTRY_RETURN

// ---- draw_line -----------------------------------------------------------
// DrawLine's work for the other rooms.
// In: AX = x1, BX = y1, CX = x2, DX = y2; ES = 0xB800.
// Out: current position (x2, y2). Clobbers: AX, BX, CX, DX, SI, DI.
        .globl draw_line
draw_line:
        xchg ax, cx
        xchg bx, dx
        jmp draw_line_ends

// ---- entry_DrawLine, entry_DrawLineRel, entry_DrawDottedLine, -----------
// ---- entry_DrawDottedLineRel ---------------------------------------------
// Far. (x1, y1, x2, y2) or (dx, dy); the workers below. A dotted line of
// four words first moves the current position to (x1, y1).
        LINE_ENTRY DrawLine, 4, draw_line_ends
        LINE_ENTRY DrawDottedLine, 4, draw_dotted_line_ends
        LINE_ENTRY DrawDottedLineRel, 2, draw_dotted_line_rel
        LINE_ENTRY DrawLineRel, 2, draw_line_rel, falls

// ---- draw_line_rel -------------------------------------------------------
// Solid line from the current position by (dx, dy), clipped to the window;
// the current position becomes the unclipped end.
// In: AX = dx, BX = dy; ES = 0xB800.
// Out: current position moved. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl draw_line_rel
draw_line_rel:
        mov cx, [gs_curX]
        mov dx, [gs_curY]
        add ax, cx
        add bx, dx
        // fall through

// ---- draw_line_ends ------------------------------------------------------
// Solid line from (x1, y1) to (x2, y2) in world coordinates, clipped to the
// window; the current position becomes (x2, y2); ZOOM_1_ENDS, then
// clip_line.
// In: CX = x1, DX = y1, AX = x2, BX = y2; ES = 0xB800.
// Out: current position (x2, y2). Clobbers: AX, BX, CX, DX, SI, DI.
draw_line_ends:
        ZOOM_1_ENDS screen_ends, clip_line

// ---- clip_line -----------------------------------------------------------
// draw_line_ends for a line that needs clipping or a ZoomTable.
// In, Out, Clobbers: as draw_line_ends, the current position already set.
clip_line:
        mov [clip_x1], cx
        mov [clip_y1], dx
        mov [clip_x2], ax
        mov [clip_y2], bx
        call zoom_map_held
        jz 9f
        cmp ax, cx
        jne 1f
        mov ax, cx                  // vertical, or a single point
        mov bx, offset gs_winXMin
        mov si, offset clip_y1
        mov di, offset gs_winYMin
        call clip_straight
        jmp 3f
1:      cmp bx, dx
        jne 2f
        mov ax, dx                  // horizontal
        mov bx, offset gs_winYMin
        mov si, offset clip_x1
        mov di, offset gs_winXMin
        call clip_straight
        jmp 3f
2:      call clip_to_window
3:      jc 9f
        call map_ends
        jc 9f
        jmp screen_ends
9:      ret

// ---- draw_dotted_line_rel, draw_dotted_line_ends -----------------------
// Dotted line from the current position by (dx, dy), or from (x1, y1) to
// (x2, y2) in world coordinates (DrawDottedLine's work), clipped to the
// window; the current position becomes the unclipped end. At zoom 1 a line
// with both ends in the window goes straight to the screen (ZOOM_1_ENDS);
// any other through the outcode loop (dotted_clip).
// In: AX = dx, BX = dy, or CX = x1, DX = y1, AX = x2, BX = y2; ES = 0xB800.
// Out: current position moved. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl draw_dotted_line_rel
draw_dotted_line_rel:
        mov cx, [gs_curX]
        mov dx, [gs_curY]
        add ax, cx
        add bx, dx
draw_dotted_line_ends:
        ZOOM_1_ENDS screen_dotted_line, dotted_clip

// ---- dotted_clip ---------------------------------------------------------
// The dotted line through the outcode loop, the ends handed on unordered,
// since the dotted walk picks its starting end itself. A single point is
// always set, with no pattern.
// In: CX = x1, DX = y1, AX = x2, BX = y2 in world coordinates, the current
// position already set; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
dotted_clip:
        mov [clip_x1], cx
        mov [clip_y1], dx
        mov [clip_x2], ax
        mov [clip_y2], bx
        call zoom_map_held
        jz 9f
        call clip_to_window
        jc 9f
        call map_or_plot
        jc 9f
        jmp screen_dotted_line
9:      ret

// ---- map_or_plot ---------------------------------------------------------
// Maps the clipped ends (map_ends); when both map to one screen point, plots
// it by the WriteMode, the line's whole drawing (with no dotted pattern).
// In: clip_ends, clipped; ES = 0xB800.
// Out: CF = 1 when the line is done (dropped or plotted), else CF = 0 and
// AX = sx1, BX = sy1, CX = sx2, DX = sy2 of two different points.
// Clobbers: AX, BX, CX, DX, SI, DI.
map_or_plot:
        call map_ends
        jc 9f
        cmp ax, cx
        jne 8f
        cmp bx, dx
        jne 8f
        call plot_pixel             // CX = x, DX = y, as for end 1
        stc
        ret
8:      clc
9:      ret

// ---- move_to_and_delta ---------------------------------------------------
// The current position to (x1, y1) and the offsets to (x2, y2).
// In: CX = x1, DX = y1, AX = x2, BX = y2.
// Out: current position (x1, y1); AX = x2 - x1, BX = y2 - y1.
// Clobbers: nothing else.
        .globl move_to_and_delta
move_to_and_delta:
        mov [gs_curX], cx
        mov [gs_curY], dx
        sub ax, cx
        sub bx, dx
        ret

// ---- clip_straight -------------------------------------------------------
// Clips a vertical or horizontal line (or a single point) by comparisons
// alone: its fixed coordinate against one axis of the window, its moving
// pair ordered and clamped to the other. A window maximum lies 4 bytes after
// its minimum in the GraphicsState.
// In: AX = the fixed coordinate, BX = address of that axis's window minimum,
// SI = address of the moving pair (two words, the clip_ends pair of the
// other axis), DI = address of that axis's window minimum.
// Out: CF = 1 when nothing is left, else the pair ordered and clamped.
// Clobbers: AX, DX.
clip_straight:
        cmp ax, [bx]
        jl 8f
        cmp ax, [bx + 4]
        jg 8f
        mov ax, [si]
        mov dx, [si + 2]
        cmp ax, dx
        jle 1f
        xchg ax, dx
1:      cmp ax, [di + 4]
        jg 8f
        cmp dx, [di]
        jl 8f
        cmp ax, [di]
        jge 2f
        mov ax, [di]
2:      cmp dx, [di + 4]
        jle 3f
        mov dx, [di + 4]
3:      mov [si], ax
        mov [si + 2], dx
        clc
        ret
8:      stc
        ret

// ---- map_ends ------------------------------------------------------------
// Maps the clipped ends to the screen. An end off the screen happens only
// when the host has broken the window/origin limit; the whole line is then
// dropped, and since both ends are on the screen otherwise, every pixel
// between them is too.
// In: clip_ends, clipped.
// Out: AX = sx1, BX = sy1, CX = sx2, DX = sy2; CF = 1 when an end lies off
// the screen. Clobbers: SI, DI.
map_ends:
        mov ax, [clip_x2]
        mov bx, [clip_y2]
        call map_point
        call screen_check
        jc 9f
        mov si, cx
        mov di, dx
        mov ax, [clip_x1]
        mov bx, [clip_y1]
        call map_point
        call screen_check
        jc 9f
        mov ax, cx
        mov bx, dx
        mov cx, si
        mov dx, di
9:      ret
