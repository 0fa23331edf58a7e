// Cleared, filled and inverted rectangles: one world-coordinate body that
// clips and maps, and the screen routines it ends in.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text
// ---- screen_rect ----------------------------------------------------------------
// Near. In: AX = x1, BX = y1, CX = x2, DX = y2, SI = rule (RULE_*).
// Precondition: x1 <= x2, y1 <= y2, all on the screen; ES = 0xB800.
// One column bank by bank when x1 = x2, else the row span on every row.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
        .globl screen_rect
screen_rect:
        push bp
        cmp ax, cx
        jne 2f
        push cx                         // x1 = x2: one column
        push dx
        mov cx, ax
        mov dx, bx
        call pixel_address              // DI
        pop dx
        pop cx
        sub dx, bx                      // rows
        mov bx, cx
        and bx, 7
        mov ax, si
        mov ah, bit_mask[bx]
        mov cx, dx
        inc cx
        call column_by_bank
        pop bp
        ret
2:      test ax, ax                     // whole rows: each bank's rows are one block
        jnz 4f
        cmp cx, MAX_X
        je whole_rows
4:      push cx                         // x2
        push dx
        mov cx, ax
        mov dx, bx
        call pixel_address              // DI = the first row's byte of x1
        pop dx
        sub dx, bx
        inc dx
        mov bp, dx                      // BP = rows
        pop dx                          // DX = x2
        shl si, 1
        mov si, row_span_table[si]      // SI = the span of the rule
        mov bx, cx                      // BX = x1
3:      push di
        mov cx, bx
        push bx
        call si
        pop bx
        pop di
        call row_down
        dec bp
        jnz 3b
        pop bp
        ret

// ---- whole_rows -------------------------------------------------------------------
// Near, reached from screen_rect with BP pushed. In: BX = y1, DX = y2 (y1 <=
// y2), SI = rule, ES = 0xB800. Rows y1 .. y2 from x = 0 to 639: the rows of
// one bank lie back to back, so each bank's share is one run of words.
// Clobbers: AX, BX, CX, DX, SI, DI, flags; pops BP.
whole_rows:
        mov bp, dx
        sub bp, bx
        inc bp                          // BP = rows
        xor dx, dx                      // DX = pass
1:      cmp dx, bp
        jae 9f
        cmp dx, 4
        jae 9f
        mov cx, bp                      // (rows - pass + 3) / 4 rows in this bank
        sub cx, dx
        add cx, 3
        shr cx, 2
        mov ax, cx                      // x 40 words a row
        shl cx, 3
        shl ax, 5
        add cx, ax
        mov di, bx
        add di, dx
        shl di, 1
        mov di, row_table[di]
        cmp si, RULE_XOR
        je 3f
        mov ax, 0xFFFF
        jb 2f
        xor ax, ax                      // clear
2:      rep stosw
        jmp 5f
3:      not word ptr es:[di]
        add di, 2
        loop 3b
5:      inc dx
        jmp 1b
9:      pop bp
        ret

// ---- screen_fill_rect / screen_clear_rect / screen_invert_rect ----------------------
// Near. In: AX = x1, BX = y1, CX = x2, DX = y2. Precondition as screen_rect.
// Fill follows the WriteMode; clear and invert do not.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
        .globl screen_fill_rect, screen_clear_rect, screen_invert_rect
screen_fill_rect:
        mov si, gs_writeMode            // the mode byte is its own rule
        and si, 0xFF
        jmp screen_rect
screen_clear_rect:
        mov si, RULE_CLEAR
        jmp screen_rect
screen_invert_rect:
        mov si, RULE_XOR
        jmp screen_rect

// ---- clip_span ------------------------------------------------------------------
// Near. In: AX = lo, DX = hi, BX = min, CX = max (signed). Out: CF set when
// nothing is left (lo > hi, lo > max or hi < min); else AX = lo - min or 0
// when lo <= min (compared before subtracting, so a far-left value cannot
// wrap), DX = min(hi, max) - min. Clobbers: flags.
clip_span:
        cmp ax, dx
        jg 9f
        cmp ax, cx
        jg 9f
        cmp dx, bx
        jl 9f
        cmp ax, bx
        jg 1f
        mov ax, bx
1:      sub ax, bx
        cmp dx, cx
        jl 2f
        mov dx, cx
2:      sub dx, bx
        clc
        ret
9:      stc
        ret

// ---- map_rect_extent ------------------------------------------------------------
// Near. In: AX = relLo, DX = relHi (window-relative, not negative), SI = the
// origin, CX = the screen's largest coordinate. Maps both ends and keeps them
// on the screen: a window whose image leaves the screen is cut at its edges.
// Out: CF set when nothing is left on the screen; else AX = lo, DX = hi.
// Clobbers: BX, flags.
map_rect_extent:
        call map_relative
        xchg ax, dx
        call map_relative
        xchg ax, dx
        add ax, si
        add dx, si
        test ax, ax
        jns 1f
        xor ax, ax
1:      cmp dx, cx
        jle 2f
        mov dx, cx
2:      cmp ax, dx
        jg 9f
        clc
        ret
9:      stc
        ret

// ---- clip_rect ------------------------------------------------------------------
// Near. In: AX = x1, BX = y1, CX = x2, DX = y2 in world coordinates, DS = the
// driver's segment. Clips to the window, maps, keeps on the screen.
// Out: CF set when nothing is drawn (also for a zoom other than 1 without a
// ZoomTable); else AX = x1, BX = y1, CX = x2, DX = y2 on the screen and
// ES = 0xB800. Clobbers: SI, DI, flags.
        .globl clip_rect
clip_rect:
        call zoom_map_held
        jz 9f
        push dx                         // y2
        push bx                         // y1
        mov dx, cx
        mov bx, gs_winXMin
        mov cx, gs_winXMax
        call clip_span
        jc 8f
        mov si, gs_originX
        mov cx, MAX_X
        call map_rect_extent
        jc 8f
        mov di, ax                      // DI = screen x1
        pop ax                          // y1
        pop si                          // y2
        push dx                         // screen x2
        mov dx, si
        mov bx, gs_winYMin
        mov cx, gs_winYMax
        call clip_span
        jc 7f
        mov si, gs_originY
        mov cx, MAX_Y
        call map_rect_extent
        jc 7f
        mov bx, ax
        pop cx
        mov ax, FRAME_BUFFER_SEGMENT
        mov es, ax
        mov ax, di
        clc
        ret
8:      pop bx
7:      pop bx
9:      stc
        ret

// ---- invert_rect ----------------------------------------------------------------
// Near. In: AX = x1, BX = y1, CX = x2, DX = y2 in world coordinates, DS = the
// driver's segment. InvertRect's work, for the operations built on it.
// Clobbers: AX, BX, CX, DX, SI, DI, ES, flags.
        .globl invert_rect
invert_rect:
        call clip_rect
        jc 1f
        jmp screen_invert_rect
1:      ret

// ---- ClearRect / FillRect / InvertRect ----------------------------------------------
// Far, 4 words: x1, y1, x2, y2 (world). Corners given the wrong way round
// draw nothing.
        .macro RECT_ENTRY name, worker
        ENTRY \name, 4, bx, cx, si, di
        mov ax, ARG(0)
        mov bx, ARG(1)
        mov cx, ARG(2)
        mov dx, ARG(3)
        call clip_rect
        jc 1f
        call \worker
1:      ENTRY_RETURN
        .endm

        RECT_ENTRY ClearRect, screen_clear_rect
        RECT_ENTRY FillRect, screen_fill_rect
        RECT_ENTRY InvertRect, screen_invert_rect
