// Cleared, filled and inverted rectangles: one world-coordinate body that
// clips and maps, and the screen routines it ends in.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/raster/runs.inc"

        .data
// The rows of a rectangle, bank by bank (rect_passes, INVERT_ROWS).
rectTop:        .word 0         // the pass's first row
rectRowsLeft:   .word 0         // rows less the passes made
rectPairs:      .word 0         // row pairs left in a pass (STORE_ROWS with a head)
rectRowWork:    .word 0         // the row routine of rect_passes
rectPasses:     .byte 0         // passes left

        .text
// INVERT_ROWS: the rows of an inverted rectangle wider than one byte column,
// bank by bank (rows of one bank lie 80 bytes apart): BP rows from the one
// whose first byte is BX, each the end byte masked by DL, SI whole bytes
// inverted, the end byte masked by DH; the passes as column_by_bank's. Then
// pops BP and returns.
        .macro INVERT_ROWS
        mov rectRowsLeft, bp
        mov byte ptr rectPasses, 4
.Lrect_pass\@:
        mov rectTop, bx
        add bp, 3
        shr bp, 2                       // (rows - pass + 3) / 4 rows in this bank
.Lrect_row\@:
        mov di, bx
        xor es:[di], dl
        inc di
        mov cx, si
        jcxz .Lrect_ends\@
        INVERT_RUN
.Lrect_ends\@:
        xor es:[di], dh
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

// STORE_ROW op, head: one row of a filled or cleared rectangle by aligned
// words: the head word at DI - 2 combined with DX (when \head), SI whole
// words stored from AX, the tail word combined with BP; DI then steps BX
// to the next row of the bank.
        .macro STORE_ROW op, head
        .if \head
        \op es:[di - 2], dx
        .endif
        mov cx, si
        rep stosw
        \op es:[di], bp
        add di, bx
        .endm

// STORE_ROWS op, head: a row routine of rect_passes, CX rows (at least 1)
// from DI. With a head, two a loop turn (an odd count enters at the
// second), a word of memory counting the pairs; without one, four a loop
// turn (a count of 4q + r enters at the (4 - r)-th from the end), DX
// counting them.
        .macro STORE_ROWS op, head
        .if \head
        inc cx
        shr cx, 1                       // pairs; CF clear for an odd count
        mov rectPairs, cx
        jnc 2f
1:      STORE_ROW \op, 1
2:      STORE_ROW \op, 1
        dec word ptr rectPairs
        jnz 1b
        ret
        .else
        mov dx, cx
        add dx, 3
        shr dx, 2                       // turns
        and cx, 3
        jz 1f
        dec cx
        jz 4f
        dec cx
        jz 3f
        jmp 2f
1:      STORE_ROW \op, 0
2:      STORE_ROW \op, 0
3:      STORE_ROW \op, 0
4:      STORE_ROW \op, 0
        dec dx
        jnz 1b
        ret
        .endif
        .endm

// ---- store_rows_* -----------------------------------------------------------------
// Near, rect_passes' row routines. In: CX = rows (at least 1), DI = the
// first row's first whole word (past the head word when there is one), AX =
// the stored word, DX = the head word's mask (the _head ones), SI = whole
// words, BP = the tail word's mask, BX = the step from a row's tail word to
// the next row's start. Clobbers: CX, DI, flags; DX without a head.
store_rows_or:
        STORE_ROWS or, 0
store_rows_or_head:
        STORE_ROWS or, 1
store_rows_clear:
        STORE_ROWS and, 0
store_rows_clear_head:
        STORE_ROWS and, 1

        .section .rodata.rectangles, "a"
        .balign 2
// By rule (RULE_OR, RULE_CLEAR) plus 1 with a head word.
store_rows_table:
        .word store_rows_or, store_rows_or_head, store_rows_clear, store_rows_clear_head
        .text

// ---- screen_rect ----------------------------------------------------------------
// Near. In: AX = x1, BX = y1, CX = x2, DX = y2, SI = rule (RULE_*).
// Precondition: x1 <= x2, y1 <= y2, all on the screen; ES = 0xB800.
// A rectangle within one byte column is that column bank by bank, with the
// row span's one-byte mask; a whole-width one is whole_rows; an inverted
// one its rows (INVERT_ROWS); a filled or cleared one is store_rect.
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
2:      cmp si, RULE_XOR
        jne store_rect
        dec cx
        mov bx, di
        mov si, cx                      // SI = whole bytes between the ends
        INVERT_ROWS

// ---- store_rect -------------------------------------------------------------------
// Near, reached from screen_rect with BP pushed. In: DI = the first row's
// byte of x1, CX = the bytes a row covers less one (at least 1), DL, DH =
// the masks of its first and last byte, BP = rows, SI = RULE_OR or
// RULE_CLEAR, ES = 0xB800. Each row as aligned words from the one holding
// its first byte to the one holding its last: a head word through its
// mask, whole words stored, a tail word through its mask. A full head word
// is stored with the whole words, and a row within one word is its tail
// word alone.
// Clobbers: AX, BX, CX, DX, SI, DI, flags; pops BP.
store_rect:
        mov rectRowsLeft, bp
        mov bx, di
        add bx, cx                      // BX = the last byte
        mov al, 0xFF                    // the tail word below the last byte:
        cmp cx, 1                       // whole, or the first byte's when the
        jne 1f                          // row is these two
        mov al, dl
1:      mov ah, dh
        test bl, 1
        jnz 2f
        mov al, dh                      // an even last byte: the tail's first
        xor ah, ah
2:      mov bp, ax                      // BP = the tail word's mask
        and bx, 0xFFFE                  // BX = the tail word
        xor ax, ax                      // AX = 0: no head word
        test di, 1
        jz 3f
        mov dh, dl                      // an odd first byte: the head's second
        xor dl, dl
        jmp 4f
3:      cmp di, bx
        je 5f                           // one word: its tail alone
        mov dh, 0xFF
        cmp dl, dh
        je 5f                           // a full head: one of the whole words
4:      inc ax                          // a head word
        and di, 0xFFFE
        inc di
        inc di                          // DI past it
5:      and di, 0xFFFE
        add si, ax                      // SI = rule + 1 with a head
        mov ax, 0xFFFF
        test si, RULE_CLEAR
        jz 6f
        not dx                          // clear: AND with the complements
        not bp
        inc ax
6:      shl si, 1
        mov si, store_rows_table[si]
        mov rectRowWork, si
        mov si, bx
        sub si, di
        mov bx, ROW_BYTES
        sub bx, si                      // BX = the step to the next row
        shr si, 1                       // SI = whole words
        mov rectTop, di
        mov byte ptr rectPasses, 4
        // Fall into rect_passes.

// ---- rect_passes ------------------------------------------------------------------
// Near, reached from store_rect with BP pushed. The rows bank by bank, as
// column_by_bank's passes: (rows - pass + 3) / 4 rows a pass through the
// row routine rectRowWork, each pass from the row below the last one's
// first. In: rectTop, rectRowsLeft, rectPasses, and the row routine's
// registers (which it keeps).
// Clobbers: CX, DI, flags (and what the row routine does); pops BP.
rect_passes:
        mov cx, rectRowsLeft
        add cx, 3
        shr cx, 2
        mov di, rectTop
        call word ptr rectRowWork
        mov di, rectTop
        ROW_DOWN di
        mov rectTop, di
        dec word ptr rectRowsLeft
        jz 9f
        dec byte ptr rectPasses
        jnz rect_passes
9:      pop bp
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

// ---- clip_axis ------------------------------------------------------------------
// Near. One axis of clip_rect. In: AX = lo, DX = hi (world), BX = the
// window's min, CX = its max, SI = the origin, DI = the screen's largest
// coordinate (all signed). Nothing is left when lo > hi, lo > max or hi <
// min; else the window-relative ends, lo - min or 0 when lo <= min
// (compared before subtracting, so a far-left value cannot wrap) and
// min(hi, max) - min, are mapped (at zoom 1 they stay as they are), shifted
// by the origin and kept on the screen: a window whose image leaves the
// screen is cut at its edges.
// Out: CF set when nothing is left on the screen; else AX = lo, DX = hi.
// Clobbers: BX, flags.
clip_axis:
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
        cmp word ptr gs_zoom, 1
        je 3f
        call map_relative
        xchg ax, dx
        call map_relative
        xchg ax, dx
3:      add ax, si
        add dx, si
        test ax, ax
        jns 4f
        xor ax, ax
4:      cmp dx, di
        jle 5f
        mov dx, di
5:      cmp ax, dx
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
        mov si, gs_originX
        mov di, MAX_X
        call clip_axis
        pop bx
        pop cx
        jc 9f
        push ax                         // screen x1
        push dx                         // screen x2
        mov ax, bx
        mov dx, cx
        mov bx, gs_winYMin
        mov cx, gs_winYMax
        mov si, gs_originY
        mov di, MAX_Y
        call clip_axis
        mov bx, ax
        pop cx
        pop ax
        jc 9f
        mov si, FRAME_BUFFER_SEGMENT
        mov es, si
        ret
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
