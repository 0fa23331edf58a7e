// Screen save, restore and row copy: screen bytes moved between the frame
// buffer and the ScratchBuffer, in screen coordinates, without the window,
// origin or zoom and without the WriteMode.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .set SAVE_PENDING, 0xFF
        .set COPY_ROW_BYTES, 80
        .set MAX_COPY_ROWS, SCRATCH_BYTES / COPY_ROW_BYTES      // 204

        .section .data.screen_save, "aw"
        .balign 2
// The one saved screen area; its bytes lie in the ScratchBuffer from offset
// 0, widthBytes x rowCount of them, row after row. Opening and closing the
// display leave it alone.
        .globl savedArea
savedArea:
savedArea_address:      .word 0         // frame-buffer offset of the top-left byte
savedArea_widthBytes:   .word 0         // bytes saved per row
savedArea_rowCount:     .word 0         // rows saved
savedArea_valid:        .byte 0         // SAVE_PENDING while a save waits for its restore
                        .byte 0

        .section .rodata.screen_save, "a"
        .balign 2
// The row code of copy_turns by direction (into the ScratchBuffer, back)
// and by width (even, odd).
copy_bodies:
        .word copy_into_even, copy_into_odd, copy_back_even, copy_back_odd

        .text
// One row: DX words (and the odd byte when \odd) from DS:SI to ES:DI, then
// the screen side \screen steps \step to the next row's start; the
// ScratchBuffer side is already there.
        .macro COPY_ROW odd, screen, step
        mov cx, dx
        rep movsw
        .if \odd
        movsb
        .endif
        add \screen, \step
        .endm

// ---- copy_turns ------------------------------------------------------------------
// Near, one of copy_bodies, entered at the row of code (6 or 7 bytes a row,
// 7 with the odd byte) of the bank the first row lies in or at a later one:
// BX turns of four screen rows, one a bank, the first three stepping BP
// (0x2000 less the row's bytes) to the row below, the bank-3 one AX (80 -
// 0x6000 less them). A run that ends before bank 3 enters late, so that its
// rows meet the steps of banks 0 .. 2: the step after the last row is not
// used.
// In: DS:SI, ES:DI, DX = words a row, BX = turns (at least 1), AX, BP.
// Out: SI, DI past the rows. Clobbers: BX, CX, flags.
        .macro COPY_TURNS odd, screen
1:      COPY_ROW \odd, \screen, bp
        COPY_ROW \odd, \screen, bp
        COPY_ROW \odd, \screen, bp
        COPY_ROW \odd, \screen, ax
        dec bx
        jnz 1b
        ret
        .endm
copy_into_even:
        COPY_TURNS 0, si
copy_into_odd:
        COPY_TURNS 1, si
copy_back_even:
        COPY_TURNS 0, di
copy_back_odd:
        COPY_TURNS 1, di

// ---- row_entry -------------------------------------------------------------------
// In: CX = a row of copy_turns' four (0 .. 3), AX = the body, DX = bytes a
// row. Out: CX = the address of that row's code. Clobbers: flags.
row_entry:
        push ax
        mov ax, cx
        shl cx, 1
        add cx, ax
        shl cx, 1                       // 6 bytes a row
        test dl, 1
        jz 1f
        add cx, ax                      // 7 with the odd byte
1:      pop ax
        add cx, ax
        ret

// ---- copy_rows_by_bank ----------------------------------------------------------
// Near. In: SI = frame-buffer offset of the first row's first byte, DI =
// ScratchBuffer offset, DX = bytes per row (1 .. 80), BX = rows (at least
// 1), AX = the ScratchBuffer's segment, CF clear to copy the rows into the
// ScratchBuffer one under the other, set to copy them back. The rows go in
// screen order, the ScratchBuffer side straight on, the screen side a bank
// on a row (copy_turns): with p the first row's bank and M = rows + p, M
// div 4 turns from row p, then the M mod 4 rows left from row 4 - (M mod
// 4); when M is under 4, one turn from row 4 - rows.
// Out: nothing. Clobbers: AX, BX, CX, SI, DI, ES, flags; keeps DX, BP, DS.
copy_rows_by_bank:
        push bp
        push ds
        push dx
        mov bp, si                      // the screen side's first row
        mov cx, FRAME_BUFFER_SEGMENT
        mov ds, cx                      // into the ScratchBuffer: from the screen
        mov es, ax
        jnc 1f
        mov es, cx                      // back onto the screen
        mov ds, ax
        xchg si, di
1:      sbb ax, ax                      // CF as it came: the body's index
        and ax, 4
        test dl, 1
        jz 2f
        inc ax
        inc ax
2:      xchg ax, bp                     // BP = the body's index x 2
        mov bp, cs:copy_bodies[bp]
        rol ax, 3
        and ax, 3                       // AX = p
        add bx, ax                      // BX = M
        xchg ax, cx                     // CX = p
        mov ax, bp                      // AX = the body
        cmp bx, 4
        jb 4f
        mov bp, cx
        mov cx, bx
        and cx, 3                       // the rows past the last whole turn
        jz 3f
        neg cx
        add cx, 4
        call row_entry
3:      push cx                         // their code, 0 for none
        mov cx, bp
        shr bx, 2                       // M div 4 turns from row p
        jmp 5f
4:      sub bx, cx                      // one turn, from row 4 - rows
        neg bx
        add bx, 4
        mov cx, bx
        mov bx, 1
        push 0                          // no rows after it
5:      call row_entry
        mov bp, 0x2000
        sub bp, dx                      // BP = the step to the next bank's row
        mov ax, ROW_BYTES - 0x6000
        sub ax, dx                      // AX = from bank 3 to bank 0's next row
        shr dx, 1                       // DX = whole words a row
        call cx
        pop cx
        jcxz 9f
        mov bx, 1
        call cx
9:      pop dx
        pop ds
        pop bp
        ret

// ---- SaveRect -------------------------------------------------------------------
// Far, 4 words: x1, y1, x2, y2 (screen). Saves the bytes from the one holding
// x1 to the one holding x2 of rows y1 .. y2 into the ScratchBuffer. An area
// off the screen, reversed, larger than the ScratchBuffer, or asked for while
// no ScratchBuffer is held is not saved, and no save is pending afterwards.
        ENTRY SaveRect, 4, bx, cx, si, di
        // A save replaces the pending one even when it cannot be made, so that
        // a later RestoreRect never puts back an area the host has given up.
        mov byte ptr savedArea_valid, 0
        cmp word ptr gs_scratchSeg, 0
        je 9f
        mov cx, ARG(0)                  // x1
        mov dx, ARG(1)                  // y1
        mov si, ARG(2)                  // x2
        mov di, ARG(3)                  // y2
        cmp cx, MAX_X                   // unsigned: a negative value is far off
        ja 9f
        cmp si, MAX_X
        ja 9f
        cmp dx, MAX_Y
        ja 9f
        cmp di, MAX_Y
        ja 9f
        cmp cx, si
        ja 9f
        cmp dx, di
        ja 9f
        and cx, 0xFFF8                  // left
        sub si, cx
        shr si, 3
        inc si                          // SI = width in bytes
        sub di, dx
        inc di
        mov bx, di                      // BX = rows
        mov ax, si
        mul bx
        cmp ax, SCRATCH_BYTES           // at most 80 x 400: no carry into DX
        ja 9f
        mov dx, ARG(1)
        call pixel_address
        mov savedArea_address, di
        mov savedArea_widthBytes, si
        mov savedArea_rowCount, bx
        mov byte ptr savedArea_valid, SAVE_PENDING
        mov dx, si
        mov si, di
        xor di, di
        mov ax, gs_scratchSeg
        clc
        call copy_rows_by_bank
9:      ENTRY_RETURN

// ---- RestoreRect ----------------------------------------------------------------
// Far, 0 words. Puts the pending save back once; without one, or without a
// ScratchBuffer (closing the display took the saved bytes), nothing is
// written to the screen.
        ENTRY RestoreRect, 0, bx, cx, si, di
        cmp byte ptr savedArea_valid, 0
        je 9f
        mov byte ptr savedArea_valid, 0
        mov ax, gs_scratchSeg
        test ax, ax
        jz 9f
        mov si, savedArea_address
        mov dx, savedArea_widthBytes
        mov bx, savedArea_rowCount
        xor di, di
        stc
        call copy_rows_by_bank
9:      ENTRY_RETURN

// ---- CopyRows -------------------------------------------------------------------
// Far, 4 words: first row, row count, far pointer to a descriptor. rowCount
// whole rows from firstRow down into the ScratchBuffer, 80 bytes each, rows
// past the screen's bottom as zeros; the descriptor (offset, segment, 80)
// tells the host where they are (0:0 with no ScratchBuffer).
        ENTRY CopyRows, 4, bx, cx, si, di
        LOAD_FAR_ARG es, di, 2
        xor ax, ax
        call store_far_word
        mov ax, gs_scratchSeg
        mov bx, 2
        call store_far_word_at
        mov ax, COPY_ROW_BYTES
        mov bx, 4
        call store_far_word_at
        cmp word ptr gs_scratchSeg, 0
        je 9f
        mov cx, ARG(1)                  // rows wanted, at most what fits
        cmp cx, MAX_COPY_ROWS
        jbe 1f
        mov cx, MAX_COPY_ROWS
1:      mov si, ARG(0)                  // first row
        xor bx, bx                      // BX = rows on the screen
        cmp si, MAX_Y
        ja 2f
        mov bx, SCREEN_ROWS
        sub bx, si
        cmp bx, cx
        jbe 2f
        mov bx, cx
2:      push cx
        xor di, di
        test bx, bx
        jz 3f
        push bx
        shl si, 1
        mov si, row_table[si]
        mov dx, COPY_ROW_BYTES
        mov ax, gs_scratchSeg
        clc
        call copy_rows_by_bank
        pop bx
        mov di, bx                      // past the rows copied
        shl di, 4
        mov ax, di
        shl di, 2
        add di, ax                      // x 80
3:      pop cx
        sub cx, bx                      // the rows past the bottom: zeros
        mov ax, COPY_ROW_BYTES / 2
        mul cx
        mov cx, ax
        mov es, gs_scratchSeg
        xor ax, ax
        rep stosw                       // offsets wrap inside the segment
9:      ENTRY_RETURN
