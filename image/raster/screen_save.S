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

        .text
// ---- rows_to_scratch ------------------------------------------------------------
// Near. In: SI = frame-buffer offset of the first row's first byte, DI =
// ScratchBuffer offset, DX = bytes per row, BX = rows (at least 1), AX = the
// ScratchBuffer's segment. Copies the rows one under the other into the
// ScratchBuffer. Out: DI past the copied bytes. Clobbers: AX, BX, CX, SI, ES.
rows_to_scratch:
        mov es, ax
        push ds
        mov ax, FRAME_BUFFER_SEGMENT
        mov ds, ax
1:      mov ax, si
        mov cx, dx
        rep movsb
        xchg ax, di                     // one row down from the row's start
        call row_down
        xchg ax, di
        mov si, ax
        dec bx
        jnz 1b
        pop ds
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
        call rows_to_scratch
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
        mov di, savedArea_address
        mov dx, savedArea_widthBytes
        mov bx, savedArea_rowCount
        xor si, si
        push ds
        mov cx, FRAME_BUFFER_SEGMENT
        mov es, cx
        mov ds, ax
1:      mov ax, di
        mov cx, dx
        rep movsb
        mov di, ax
        call row_down
        dec bx
        jnz 1b
        pop ds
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
        call rows_to_scratch
        pop bx
3:      pop cx
        sub cx, bx                      // the rows past the bottom: zeros
        mov ax, COPY_ROW_BYTES / 2
        mul cx
        mov cx, ax
        mov es, gs_scratchSeg
        xor ax, ax
        rep stosw                       // offsets wrap inside the segment
9:      ENTRY_RETURN
