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

        .section .data.screen_save_copy, "aw"
        .balign 2
// A copy's passes, one a bank (copy_rows_by_bank).
copyScreenStart: .word 0        // the pass's first row on the screen
copyLineStart:  .word 0         // its place in the ScratchBuffer
copyRowsLeft:   .word 0         // rows less the passes made
copyRowBytes:   .word 0         // bytes a row
copyBack:       .byte 0         // 1 when the copy goes back onto the screen
                .byte 0
copyPasses:     .byte 0         // passes left
                .byte 0

        .text
// One row: DX words (and the odd byte when \odd) from DS:SI to ES:DI, then
// the source steps \src_step and the destination \dst_step.
        .macro COPY_ROW odd, src_step, dst_step
        mov cx, dx
        rep movsw
        .if \odd
        movsb
        .endif
        add si, \src_step
        add di, \dst_step
        .endm

// The rows of one pass, two a loop turn: BX pairs, CF clear when the count
// is odd (it then enters at the second row).
        .macro COPY_PASS_ROWS odd, src_step, dst_step
        jnc .Lcopy_second\@
.Lcopy_row\@:
        COPY_ROW \odd, \src_step, \dst_step
.Lcopy_second\@:
        COPY_ROW \odd, \src_step, \dst_step
        dec bx
        jnz .Lcopy_row\@
        .endm

// ---- copy_rows_by_bank ----------------------------------------------------------
// Near. In: SI = frame-buffer offset of the first row's first byte, DI =
// ScratchBuffer offset, DX = bytes per row (1 .. 80), BX = rows (at least
// 1), AX = the ScratchBuffer's segment, CF clear to copy the rows into the
// ScratchBuffer one under the other, set to copy them back. The rows of one
// bank lie 80 bytes apart, so each bank's rows are one pass of words: the
// screen side steps 80 - DX bytes a row, the ScratchBuffer side 3 DX past
// the other banks' rows.
// Out: nothing. Clobbers: AX, BX, CX, SI, DI, ES, flags; keeps DX, BP, DS.
copy_rows_by_bank:
        mov byte ptr cs:copyBack, 0
        jnc 1f
        inc byte ptr cs:copyBack
1:      push bp
        push ds
        mov cs:copyScreenStart, si
        mov cs:copyLineStart, di
        mov cs:copyRowsLeft, bx
        mov byte ptr cs:copyPasses, 4
        mov cs:copyRowBytes, dx
        mov bp, ROW_BYTES
        sub bp, dx                      // BP = the screen side's step
        mov bx, dx
        shl bx, 1
        add bx, dx                      // BX = the ScratchBuffer side's
        shr dx, 1                       // DX = whole words a row
        mov cx, FRAME_BUFFER_SEGMENT
        mov ds, cx                      // into the ScratchBuffer: from the screen
        mov es, ax
        cmp byte ptr cs:copyBack, 0
        je 1f
        mov es, cx                      // back onto the screen
        mov ds, ax
        xchg bp, bx
1:      mov ax, bx                      // AX = DI's step, BP = SI's
2:      mov si, cs:copyScreenStart      // one pass
        mov di, cs:copyLineStart
        cmp byte ptr cs:copyBack, 0
        je 3f
        xchg si, di
3:      mov bx, cs:copyRowsLeft
        add bx, 3
        shr bx, 2                       // (rows - pass + 3) / 4 in this bank
        inc bx
        test byte ptr cs:copyRowBytes, 1
        jnz 4f
        shr bx, 1                       // pairs
        COPY_PASS_ROWS 0, bp, ax
        jmp 5f
4:      shr bx, 1
        COPY_PASS_ROWS 1, bp, ax
5:      mov bx, cs:copyScreenStart
        ROW_DOWN bx
        mov cs:copyScreenStart, bx
        mov bx, cs:copyRowBytes
        add cs:copyLineStart, bx
        dec word ptr cs:copyRowsLeft
        jz 9f
        dec byte ptr cs:copyPasses
        jnz 2b
9:      mov dx, cs:copyRowBytes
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
