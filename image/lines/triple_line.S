// Triple lines: at zoom 1 and 2 (and 0) the line and two companions one
// screen pixel to either side, each drawn through draw_line_rel or
// draw_line and clipped on its own; at larger zooms the line alone. Every
// form leaves the current position at the line's end.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/lines/line_entry.inc"

        .data
// A vertical or horizontal line's work: the coordinate shifted across
// (gs_curX or gs_curY), its value at the start, the shift, the offsets.
triple_across: .word 0
triple_start:  .word 0
triple_side:   .word 0
triple_dx:     .word 0
triple_dy:     .word 0
// A sloped line's start and end.
triple_x0: .word 0
triple_y0: .word 0
triple_x2: .word 0
triple_y2: .word 0

        .text

// ---- entry_DrawTripleLine, entry_DrawTripleLineRel -----------------------
// Far. (x1, y1, x2, y2) or (dx, dy); the workers below.
        LINE_ENTRY DrawTripleLine, 4, draw_triple_line_ends
        LINE_ENTRY DrawTripleLineRel, 2, draw_triple_line_rel

// ---- draw_triple_line_ends -----------------------------------------------
// DrawTripleLine's work: the current position to (x1, y1), then the triple
// line by (x2 - x1, y2 - y1).
// In: CX = x1, DX = y1, AX = x2, BX = y2; ES = 0xB800.
// Out: current position (x2, y2). Clobbers: AX, BX, CX, DX, SI, DI.
draw_triple_line_ends:
        call move_to_and_delta
        jmp draw_triple_line_rel

// ---- draw_triple_line_rel ------------------------------------------------
// In: AX = dx, BX = dy; ES = 0xB800.
// Out: current position moved by (dx, dy). Clobbers: AX, BX, CX, DX, SI, DI.
        .globl draw_triple_line_rel
draw_triple_line_rel:
        mov cx, [gs_zoom]
        cmp cx, 2
        jbe 1f
        jmp draw_line_rel
1:      test ax, ax
        jnz 2f
        push bx                     // vertical: companions left and right
        call triple_column
        pop bx
        jnc 4f
        xor ax, ax
        mov cx, [gs_zoom]
        mov si, offset gs_curX
        jmp triple_straight
4:      ret
2:      test bx, bx
        jnz 3f
        mov si, offset gs_curY      // horizontal: companions above and below
        jmp triple_straight
3:      mov cx, [gs_curX]
        mov [triple_x0], cx
        add cx, ax
        mov [triple_x2], cx
        mov cx, [gs_curY]
        mov [triple_y0], cx
        add cx, bx
        mov [triple_y2], cx
        call direction_class
        call triple_companion
        call triple_companion
        mov ax, [triple_x0]         // the line itself, leaving the position at its end
        mov bx, [triple_y0]
        mov cx, [triple_x2]
        mov dx, [triple_y2]
        jmp draw_line

// ---- triple_column -------------------------------------------------------
// A vertical triple line at zoom 1 whose three columns lie in the window and
// on the screen: the pixels its three lines set are three neighbouring
// columns of the same rows, so they go as one or two byte columns by the
// WriteMode, and the position moves to the line's end.
// In: BX = dy; ES = 0xB800.
// Out: CF set, with nothing done, for any other line.
// Clobbers: AX, BX, CX, DX, SI, DI.
triple_column:
        cmp word ptr [gs_zoom], 1
        jne 9f
        mov ax, [gs_curX]
        dec ax                      // the left column's x
        jo 9f
        mov si, [gs_curY]
        add si, bx                  // SI = the end's y
        mov bx, [gs_curY]
        call column_end             // the start's left pixel
        jc 9f
        push cx
        push dx
        add ax, 2                   // the right column's x
        jo 8f
        mov bx, si
        call column_end             // the end's right pixel
        jc 8f
        mov [gs_curY], si
        pop ax
        cmp ax, dx
        jbe 1f
        xchg ax, dx
1:      mov bx, dx
        sub bx, ax
        inc bx                      // BX = rows
        mov dx, ax                  // the top row
        pop cx                      // the left column
        call pixel_address          // DI
        and cl, 7
        mov si, 0xE000
        shr si, cl                  // the left byte's pixels high, the right's low
2:      push di
        mov ax, si
        mov al, [gs_writeMode]
        mov cx, bx
        call column_by_bank
        pop di
        inc di
        shl si, 8                   // the right byte's pixels, if any
        jnz 2b
        clc
        ret
8:      pop dx
        pop cx
9:      stc
        ret

// ---- column_end ----------------------------------------------------------
// Whether world point (AX, BX) lies in the window and, at zoom 1, maps onto
// the screen. Out: CF = 1 when it does not, else CX, DX = the screen point.
// Clobbers: nothing else.
column_end:
        cmp ax, [gs_winXMin]
        jl 1f
        cmp ax, [gs_winXMax]
        jg 1f
        cmp bx, [gs_winYMin]
        jl 1f
        cmp bx, [gs_winYMax]
        jg 1f
        call map_point
        jmp screen_check
1:      stc
        ret

// ---- triple_straight -----------------------------------------------------
// A vertical or horizontal triple line: the companion at start - z, the one
// at start + z drawn back, then the line itself, three draw_line_rel calls.
// In: SI = address of the coordinate shifted across (gs_curX for a vertical
// line, gs_curY for a horizontal one), AX = dx, BX = dy, CX = zoom;
// ES = 0xB800.
// Out: current position at the line's end. Clobbers: AX, BX, CX, DX, SI, DI.
triple_straight:
        mov [triple_across], si
        mov [triple_side], cx
        mov [triple_dx], ax
        mov [triple_dy], bx
        mov dx, [si]
        mov [triple_start], dx
        sub [si], cx
        call draw_line_rel
        mov si, [triple_across]
        mov ax, [triple_start]
        add ax, [triple_side]
        mov [si], ax
        mov ax, [triple_dx]
        neg ax
        mov bx, [triple_dy]
        neg bx
        call draw_line_rel
        mov si, [triple_across]
        mov ax, [triple_start]
        mov [si], ax
        mov ax, [triple_dx]
        mov bx, [triple_dy]
        jmp draw_line_rel

// ---- direction_class -----------------------------------------------------
// The row of triple_line_offsets for a sloped line: steep (|dx| < |dy|),
// shallow (|dx| > |dy|), diagonal with dx and dy of different signs, of the
// same sign; the second half of the table when the zoom is not 1.
// Magnitudes are compared unsigned, so -32,768 counts as 32,768.
// In: AX = dx, BX = dy, both non-zero.
// Out: SI = address of the row (8 words). Clobbers: CX, DX.
direction_class:
        mov cx, ax
        test cx, cx
        jns 1f
        neg cx
1:      mov dx, bx
        test dx, dx
        jns 2f
        neg dx
2:      xor si, si
        cmp cx, dx
        jb 3f                       // steep
        mov si, TRIPLE_LINE_ROW_BYTES
        ja 3f                       // shallow
        mov si, 2 * TRIPLE_LINE_ROW_BYTES
        mov cx, ax
        xor cx, bx
        js 3f                       // diagonal, signs differ
        mov si, 3 * TRIPLE_LINE_ROW_BYTES
3:      cmp word ptr [gs_zoom], 1
        je 4f
        add si, 4 * TRIPLE_LINE_ROW_BYTES
4:      add si, offset triple_line_offsets
        ret

// ---- triple_companion ----------------------------------------------------
// A companion line: draw_line from the start plus the row's start offset to
// the end plus its end offset.
// In: SI = address of the companion's four offsets (start dx, dy, end dx,
// dy); triple_x0, triple_y0, triple_x2, triple_y2; ES = 0xB800.
// Out: SI = address of the next four. Clobbers: AX, BX, CX, DX, DI.
triple_companion:
        mov ax, [triple_x0]
        add ax, [si]
        mov bx, [triple_y0]
        add bx, [si + 2]
        mov cx, [triple_x2]
        add cx, [si + 4]
        mov dx, [triple_y2]
        add dx, [si + 6]
        add si, 8
        push si
        call draw_line
        pop si
        ret

        .section .rodata
        .balign 2
#include "triple_line_offsets.inc"
