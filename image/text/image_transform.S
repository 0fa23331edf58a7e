// Text and images: turning and mirroring a one-bit image into the
// ScratchBuffer before it is drawn.
//
// The source is (w + 1) x (h + 1) pixels, w div 8 + 1 bytes per row. Codes
// with bit 2 set mirror top to bottom into the ScratchBuffer's second half
// first and then turn by (code XOR 2) AND 3; with bit 2 clear, 1 and 3 are
// the quarter turns (counter-clockwise, clockwise) and every other non-zero
// code the half turn. Turned output goes to the first half.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

#define MAX_ROW_BYTES           127
#define MIRROR_FIRST            0x04
#define QUARTER_COUNTER_CLOCKWISE 1
#define QUARTER_CLOCKWISE       3

        .data
xfW:            .word 0         // last source column
xfH:            .word 0         // last source row
xfCode:         .byte 0
xfTurn:         .byte 0         // the turn left after the mirror
xfSrcBytes:     .word 0         // bytes per source row
xfLastMask:     .byte 0         // pixels of a row's last byte
xfRowsLeft:     .word 0
xfOutRow:       .word 0         // half turn: the output row of the source row
xfColumn:       .word 0         // quarter turn: the output column of the source row
xfColumnStep:   .word 0
xfRowOfX0:      .word 0         // quarter turn: the output row of source column 0
xfByteStep:     .word 0         // quarter turn: output offset step per source byte

        .text

// ---- turn_of -----------------------------------------------------------------
// In:  AL = code. Out: AL = the turn after the optional mirror (0 none, 1 and
// 3 the quarter turns, other values the half turn). Clobbers: flags.
turn_of:
        test al, MIRROR_FIRST
        jz 1f
        xor al, 2
        and al, 3
1:      ret

// ---- row_bytes ---------------------------------------------------------------
// In:  AX = a last index. Out: AX = AX div 8 + 1. Clobbers: flags.
row_bytes:
        shr ax, 3
        inc ax
        ret

// ---- cleared_words -----------------------------------------------------------
// Words cleared before a turn: a bound covering every output, from
// (w + 9) x (h + 9) kept to 16 bits.
// In:  xfW, xfH. Out: AX. Clobbers: DX, flags.
cleared_words:
        mov ax, cs:xfW
        add ax, 9
        mov dx, cs:xfH
        add dx, 9
        mul dx
        shr ax, 3
        inc ax
        shr ax, 1
        inc ax
        ret

// ---- transform_fits ------------------------------------------------------------
// Whether the transform by a non-zero code fits what it is made for: a
// ScratchBuffer held, source and output rows of at most 127 bytes, the
// mirrored copy inside the second half, and for a turn (w + 9) x (h + 9)
// below 65536 with the cleared words inside the first half (which keeps the
// output there too).
// In:  AX = w, BX = h, CL = code, DS = the driver's segment.
// Out: CF clear when it fits; xfW, xfH, xfCode, xfTurn, xfSrcBytes set.
// Clobbers: AX, DX, DI, flags.
        .globl transform_fits
transform_fits:
        mov xfW, ax
        mov xfH, bx
        mov xfCode, cl
        cmp word ptr gs_scratchSeg, 0
        je 8f
        mov al, cl
        call turn_of
        mov xfTurn, al
        mov ax, xfW
        call row_bytes
        mov xfSrcBytes, ax
        cmp ax, MAX_ROW_BYTES
        ja 8f
        mov al, xfTurn
        cmp al, QUARTER_COUNTER_CLOCKWISE
        je 1f
        cmp al, QUARTER_CLOCKWISE
        jne 2f
1:      mov ax, bx
        call row_bytes                   // a quarter turn's output row
        cmp ax, MAX_ROW_BYTES
        ja 8f
2:      test byte ptr xfCode, MIRROR_FIRST
        jz 3f
        mov ax, bx
        mul word ptr xfSrcBytes
        add ax, xfSrcBytes
        adc dx, 0                       // (h + 1) x source bytes
        jnz 8f
        cmp ax, SCRATCH_HALF_OFFSET
        ja 8f
3:      cmp byte ptr xfTurn, 0
        je 9f
        mov ax, bx
        add ax, 9
        jc 8f
        mov di, xfW
        add di, 9                       // w is at most 1015 here
        mul di
        test dx, dx
        jnz 8f
        call cleared_words
        cmp ax, SCRATCH_HALF_OFFSET / 2
        ja 8f
9:      clc
        ret
8:      stc
        ret

// ---- transform_image -----------------------------------------------------------
// Writes the transformed image into the ScratchBuffer.
// In:  DX:SI = the source (segment:offset); xfW, xfH, xfCode, xfTurn and
//      xfSrcBytes from transform_fits, which must have returned CF clear.
//      DS = the driver's segment.
// Out: DX:SI = the output in the ScratchBuffer.
// Clobbers: AX, BX, CX, DI, ES, flags. Keeps BP, DS.
        .globl transform_image
transform_image:
        test byte ptr xfCode, MIRROR_FIRST
        jz 1f
        call mirror_top_to_bottom
        cmp byte ptr xfTurn, 0
        je 9f
1:      push dx
        mov es, gs_scratchSeg
        call cleared_words
        mov cx, ax
        xor ax, ax
        xor di, di
        rep stosw
        pop dx
        push bp
        push ds
        mov al, xfTurn
        mov ds, dx
        cmp al, QUARTER_COUNTER_CLOCKWISE
        je 2f
        cmp al, QUARTER_CLOCKWISE
        je 2f
        call half_turn
        jmp 3f
2:      call quarter_turn
3:      pop ds
        pop bp
        mov dx, es
        xor si, si
9:      ret

// ---- mirror_top_to_bottom --------------------------------------------------------
// Source row h becomes row 0 of the ScratchBuffer's second half.
// In:  DX:SI = the source, xfH, xfSrcBytes. DS = the driver's segment.
// Out: DX:SI = the copy. Clobbers: AX, BX, CX, DI, ES, flags.
mirror_top_to_bottom:
        mov es, gs_scratchSeg
        push dx
        mov ax, xfH
        mul word ptr xfSrcBytes
        pop dx
        add si, ax                      // source row h
        mov di, SCRATCH_HALF_OFFSET
        mov bx, xfH
        inc bx                          // rows; none when h + 1 wraps
        jz 2f
        mov ax, xfSrcBytes
        push ds
        mov ds, dx
1:      mov cx, ax
        rep movsb
        sub si, ax
        sub si, ax
        dec bx
        jnz 1b
        pop ds
2:      mov dx, es
        mov si, SCRATCH_HALF_OFFSET
        ret

// ---- quarter_turn --------------------------------------------------------------
// Source pixel (x, y) goes to column y, row w - x (counter-clockwise) or
// column h - y, row x (clockwise). Along a source row the output column stays
// and the output row moves one way, so each set pixel lies one step from the
// last.
// In:  DS:SI = the source, ES = the ScratchBuffer (first half cleared),
//      xfW, xfH, xfTurn, xfSrcBytes.
// Out: the output. Clobbers: AX, BX, CX, DX, SI, DI, BP, flags.
quarter_turn:
        mov ax, cs:xfH
        call row_bytes
        mov bp, ax                      // the output step: one output row
        xor bx, bx
        mov word ptr cs:xfColumnStep, 1
        cmp byte ptr cs:xfTurn, QUARTER_CLOCKWISE
        je 1f
        mul word ptr cs:xfW             // counter-clockwise: upwards from row w
        mov bx, ax
        neg bp
        xor ax, ax
        jmp 2f
1:      mov ax, cs:xfH                  // clockwise: from column h leftwards
        neg word ptr cs:xfColumnStep
2:      mov cs:xfRowOfX0, bx
        mov cs:xfColumn, ax
        mov ax, bp
        shl ax, 3
        mov cs:xfByteStep, ax
        call last_byte_mask
        mov ax, cs:xfH
        inc ax
        mov cs:xfRowsLeft, ax
3:      mov bx, cs:xfColumn             // one source row
        mov dx, bx
        shr dx, 3
        add dx, cs:xfRowOfX0            // output byte of the row's pixel 0
        and bx, 7
        mov ah, cs:[bx + bit_mask]
        mov cx, cs:xfSrcBytes
        push si
4:      lodsb
        cmp cx, 1
        jne 5f
        and al, cs:xfLastMask           // bits past column w are not pixels
5:      mov di, dx
        test al, al
        jz 7f
6:      shl al, 1
        jnc 8f
        or es:[di], ah
8:      add di, bp
        test al, al
        jnz 6b
7:      add dx, cs:xfByteStep
        loop 4b
        pop si
        add si, cs:xfSrcBytes
        mov ax, cs:xfColumnStep
        add cs:xfColumn, ax
        dec word ptr cs:xfRowsLeft
        jnz 3b
        ret

// ---- half_turn -----------------------------------------------------------------
// Source pixel (x, y) goes to column w - x of row h - y.
// In:  DS:SI = the source, ES = the ScratchBuffer (first half cleared),
//      xfW, xfH, xfSrcBytes.
// Out: the output. Clobbers: AX, BX, CX, DX, SI, DI, BP, flags.
half_turn:
        call last_byte_mask
        mov ax, cs:xfH
        mul word ptr cs:xfSrcBytes
        mov bp, ax                      // output row of source row 0
        mov ax, cs:xfH
        inc ax
        mov cs:xfRowsLeft, ax
1:      mov cx, cs:xfSrcBytes
        mov dx, cs:xfW                  // output column of the byte's first pixel
2:      lodsb
        cmp cx, 1
        jne 3f
        and al, cs:xfLastMask
3:      push dx
        test al, al
        jz 6f
4:      shl al, 1
        jnc 5f
        mov di, dx
        shr di, 3
        add di, bp
        mov bx, dx
        and bx, 7
        mov ah, cs:[bx + bit_mask]
        or es:[di], ah
5:      dec dx
        test al, al
        jnz 4b
6:      pop dx
        sub dx, 8
        loop 2b
        sub bp, cs:xfSrcBytes
        dec word ptr cs:xfRowsLeft
        jnz 1b
        ret

// ---- last_byte_mask -------------------------------------------------------------
// In: xfW. Out: xfLastMask = the pixels of a source row's last byte.
// Clobbers: BX, flags.
last_byte_mask:
        mov bx, cs:xfW
        and bx, 7
        mov bl, cs:[bx + right_mask]
        mov cs:xfLastMask, bl
        ret
