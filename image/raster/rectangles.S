// Cleared, filled and inverted rectangles: one world-coordinate body that
// clips and maps, and the screen routines it ends in.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/raster/runs.inc"

        .data
// The rows of a rectangle, bank by bank (RECT_ROWS).
rectTop:        .word 0         // the pass's first row
rectRowsLeft:   .word 0         // rows less the passes made
rectPasses:     .byte 0         // passes left

        .text
// RECT_ROWS: the rows of a rectangle wider than one byte column, bank by
// bank (rows of one bank lie 80 bytes apart): BP rows from the one whose
// first byte is BX, each the end byte masked by DL, SI whole bytes (words,
// then an odd byte), the end byte masked by DH, combined by the rule; the
// passes as column_by_bank's. Then pops BP and returns.
        .macro RECT_ROWS rule
        .if \rule == RULE_CLEAR
        not dx                          // clear: AND with the complements
        xor ax, ax
        .elseif \rule == RULE_OR
        mov ax, 0xFFFF
        .endif
        mov rectRowsLeft, bp
        mov byte ptr rectPasses, 4
.Lrect_pass\@:
        mov rectTop, bx
        add bp, 3
        shr bp, 2                       // (rows - pass + 3) / 4 rows in this bank
.Lrect_row\@:
        mov di, bx
        RECT_END \rule, dl
        inc di
        mov cx, si
        .if \rule == RULE_XOR
        jcxz .Lrect_ends\@
        INVERT_RUN
        .else
        shr cx, 1
        rep stosw
        adc cx, cx
        rep stosb
        .endif
.Lrect_ends\@:
        RECT_END \rule, dh
        add bx, ROW_BYTES
        dec bp
        jnz .Lrect_row\@
        mov bx, rectTop
        ROW_DOWN bx
        dec word ptr rectRowsLeft
        jz .Lrect_done\@
        mov bp, rectRowsLeft
        dec byte ptr rectPasses
        jnz .Lrect_pass\@
.Lrect_done\@:
        pop bp
        ret
        .endm

        // A row's end byte combined with \mask by the rule (the mask of a
        // clear already inverted).
        .macro RECT_END rule, mask
        .if \rule == RULE_OR
        or es:[di], \mask
        .elseif \rule == RULE_XOR
        xor es:[di], \mask
        .else
        and es:[di], \mask
        .endif
        .endm

// ---- screen_rect ----------------------------------------------------------------
// Near. In: AX = x1, BX = y1, CX = x2, DX = y2, SI = rule (RULE_*).
// Precondition: x1 <= x2, y1 <= y2, all on the screen; ES = 0xB800.
// A rectangle within one byte column is that column bank by bank, with the
// row span's one-byte mask; a whole-width one is whole_rows; any other is
// its rows (RECT_ROWS), the end masks and the whole bytes between worked
// out once.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
        .globl screen_rect
screen_rect:
        push bp
        test ax, ax
        jnz 1f
        cmp cx, MAX_X
        je whole_rows
1:      mov bp, dx
        sub bp, bx
        inc bp                          // BP = rows
        mov di, bx
        shl di, 1
        mov di, row_table[di]
        mov bx, ax
        and bx, 7
        mov dl, left_mask[bx]
        mov bx, cx
        and bx, 7
        mov dh, right_mask[bx]
        shr ax, 3
        add di, ax                      // DI = the first row's byte of x1
        shr cx, 3
        sub cx, ax                      // bytes a row covers, less one
        jnz 2f
        and dl, dh                      // one byte a row
        mov ax, si
        mov ah, dl
        mov cx, bp
        call column_by_bank
        pop bp
        ret
2:      dec cx
        mov bx, di
        cmp si, RULE_XOR
        xchg si, cx                     // SI = whole bytes between the ends
        je 4f
        jb 3f
        RECT_ROWS RULE_CLEAR
3:      RECT_ROWS RULE_OR
4:      RECT_ROWS RULE_XOR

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
3:      call invert_words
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
