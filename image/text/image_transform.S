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
        .balign 2
xfW:            .word 0         // last source column
xfH:            .word 0         // last source row
xfCode:         .byte 0
xfTurn:         .byte 0         // the turn left after the mirror
xfSrcBytes:     .word 0         // bytes per source row
xfRowsLeft:     .word 0
// The quarter turn's bands: eight source rows, one output byte column.
xfOutBytes:     .word 0         // bytes per output row
xfRowStep:      .word 0         // source offset from a band's row to the next
xfOutStep:      .word 0         // output offset from a source column's row to the next
xfFirstRow:     .word 0         // output offset of source column 0's row
xfBandStart:    .word 0         // source offset of the band's first row
xfBandRows:     .word 0         // the band's rows inside the source (1 .. 8)
xfBlockSource:  .word 0         // source offset of the block's first byte
xfBytesLeft:    .word 0         // source bytes of the band still to turn
xfBlock:        .byte 0, 0, 0, 0, 0, 0, 0, 0   // a short band's bytes
// A full band's blocks two at a time (turn_pairs).
xfPairs:        .word 0         // block pairs a full band turns (0: none)
xfPairsLeft:    .word 0
xfRestBytes:    .word 0         // bytes of a full band after its pairs
xfFourRows:     .word 0         // source offset from a band's row to the one 4 on
xfEightOut:     .word 0         // output offset from a block's outputs to the next block's
xfOut:          .word 0         // output offset of the pair's first output
xfInPlace:      .byte 0         // 1: the source may lie in the first half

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
        xor di, di                      // the words to clear from
        mov al, xfTurn
        cmp al, QUARTER_COUNTER_CLOCKWISE
        je 2f
        cmp al, QUARTER_CLOCKWISE
        jne 3f
2:      mov ax, dx                      // a source whose segment reaches the
        sub ax, gs_scratchSeg           // first half: every word cleared and
        add ax, 0x1000 - 1              // turned pixel by pixel
        cmp ax, 0x1000 - 1 + SCRATCH_HALF_OFFSET / 16
        mov byte ptr xfInPlace, 1
        jb 3f
        mov byte ptr xfInPlace, 0
        mov ax, xfH                     // a quarter turn stores every byte of
        call row_bytes                  // its rows 0 .. w: only the words
        mov di, xfW                     // past them are cleared first
        inc di
        mul di
        mov di, ax
        shr di, 1
3:      call cleared_words
        sub ax, di
        mov cx, ax
        shl di, 1
        xor ax, ax
        rep stosw
        pop dx
        push bp
        push ds
        mov al, xfTurn
        mov ds, dx
        cmp al, QUARTER_COUNTER_CLOCKWISE
        je 4f
        cmp al, QUARTER_CLOCKWISE
        je 4f
        call half_turn
        jmp 5f
4:      cmp byte ptr cs:xfInPlace, 0
        jne 6f
        call quarter_turn
        jmp 5f
6:      call quarter_turn_in_place
5:      pop ds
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
// column h - y, row x (clockwise). Eight source rows make one output byte
// column, a band: its rows' bytes at one source byte make an 8 x 8 block,
// turned in registers. A band of eight rows inside the source turns its
// blocks two at a time (turn_pairs) up to its last whole byte; the rest, and
// every block of a shorter band, one at a time (turn_band). Every output
// byte of rows 0 .. w is one block's and is stored once into the cleared
// first half; bits past row h or column w are 0. A band's outputs end
// w + 1 output rows on from its first, the next band's first one byte right
// of it.
// In:  DS:SI = the source, ES = the ScratchBuffer (first half cleared),
//      xfW, xfH, xfTurn, xfSrcBytes.
// Out: the output. Clobbers: AX, BX, CX, DX, SI, DI, BP, flags.
quarter_turn:
        call pairs_of_band
        mov ax, cs:xfH
        call row_bytes
        mov cs:xfOutBytes, ax
        mov bx, cs:xfSrcBytes
        cmp byte ptr cs:xfTurn, QUARTER_CLOCKWISE
        je 1f
        mov cs:xfRowStep, bx            // counter-clockwise: bands down from row 0,
        neg ax                          // output rows up from row w
        mov cs:xfOutStep, ax
        neg ax
        mul word ptr cs:xfW
        mov cs:xfFirstRow, ax
        jmp 2f
1:      mov cs:xfOutStep, ax            // clockwise: bands up from row h,
        mov word ptr cs:xfFirstRow, 0   // output rows down from row 0
        mov ax, cs:xfH
        mul bx
        add si, ax
        neg bx
        mov cs:xfRowStep, bx
2:      mov cs:xfBandStart, si
        mov ax, cs:xfRowStep
        shl ax, 2
        mov cs:xfFourRows, ax
        mov ax, cs:xfOutStep
        shl ax, 3
        mov cs:xfEightOut, ax
        mov ax, cs:xfH
        inc ax
        mov cs:xfBandRows, ax           // rows left from the band's first
        mov di, cs:xfFirstRow
3:      push di                         // one band
        mov si, cs:xfBandStart
        mov ax, cs:xfSrcBytes
        cmp word ptr cs:xfBandRows, 8
        jl 4f
        mov cx, cs:xfPairs              // a full band: its pairs first
        jcxz 4f
        call turn_pairs
        mov ax, cs:xfRestBytes
        test ax, ax
        jz 5f
4:      mov cs:xfBlockSource, si        // the bytes the pairs leave
        mov cs:xfBytesLeft, ax
        call turn_band
5:      pop di                          // the next band, 8 rows on
        inc di
        mov ax, cs:xfFourRows
        shl ax, 1
        add cs:xfBandStart, ax
        sub word ptr cs:xfBandRows, 8
        jg 3b
        ret

// ---- quarter_turn_in_place -------------------------------------------------------
// The quarter turn pixel by pixel, for a source that may lie in the first
// half it writes: source rows from row 0 down, each row's set pixels left to
// right ORed into the output as they are read, so that a byte the turn has
// already written or cleared is read as it now stands. The blocks of
// quarter_turn read eight rows before they write and would see them as
// they were.
// In:  DS:SI = the source, ES = the ScratchBuffer (every cleared word 0),
//      xfW, xfH, xfTurn, xfSrcBytes.
// Out: the output. Clobbers: AX, BX, CX, DX, SI, DI, BP, flags.
quarter_turn_in_place:
        mov ax, cs:xfH
        call row_bytes
        mov bp, ax                      // output step along a source row:
        xor di, di                      // clockwise one output row down,
        cmp byte ptr cs:xfTurn, QUARTER_CLOCKWISE
        je 1f
        neg bp                          // counter-clockwise one up from row w
        mul word ptr cs:xfW
        mov di, ax
1:      mov cs:xfFirstRow, di
        mov ax, bp
        shl ax, 3
        mov cs:xfEightOut, ax           // a source byte's eight output rows
        xor bx, bx                      // y
2:      mov ax, bx                      // the output column: y, or h - y
        cmp byte ptr cs:xfTurn, QUARTER_CLOCKWISE
        jne 3f
        mov ax, cs:xfH
        sub ax, bx
3:      mov cl, al
        and cl, 7
        mov dl, 0x80
        shr dl, cl                      // its bit
        shr ax, 3
        add ax, cs:xfFirstRow
        mov di, ax                      // source column 0's output byte
        mov cx, cs:xfSrcBytes
        push si
4:      lodsb
        cmp cx, 1
        jne 5f
        push bx                         // bits past column w are not pixels
        mov bx, cs:xfW
        and bx, 7
        and al, cs:right_mask[bx]
        pop bx
5:      push di
6:      shl al, 1
        jnc 7f
        or es:[di], dl
7:      add di, bp
        test al, al
        jnz 6b
        pop di
        add di, cs:xfEightOut
        loop 4b
        pop si
        add si, cs:xfSrcBytes
        inc bx
        cmp bx, cs:xfH
        jbe 2b
        ret

// ---- turn_band -----------------------------------------------------------------
// xfBytesLeft 8 x 8 blocks of a band of the quarter turn, one a source byte
// from xfBlockSource on, up to the band's last: each block's bytes (rows
// past the source's last are 0) turned into the outputs from ES:DI on, one
// output row (xfOutStep) apart: eight, or for the row's last byte those of
// its pixels (the bits past column w turn into the outputs left out). The
// block's rows lie in AL, AH, BL, BH, CL, CH, DL, DH (row 0 first) and are
// turned there: pixel (x, y) of the block goes to (y, x) by three
// exchanges, of the odd columns of row pairs one apart, of column pairs of
// rows two apart, of column quartets of rows four apart; output k is then
// the k-th of those bytes.
// In:  DS = the source, ES:DI, the band (xfBlockSource, xfBandRows,
//      xfBytesLeft, at least 1). Out: DI past the band's outputs.
// Clobbers: AX, BX, CX, DX, SI, BP, xfBlockSource, xfBytesLeft, flags.
        // Rows \lo and \hi (bytes, one apart) exchange row \lo's odd columns
        // with row \hi's even ones, through the byte \t.
        .macro SWAP_ODD_COLUMNS lo, hi, t
        mov \t, \hi
        shr \t, 1
        xor \t, \lo
        and \t, 0x55
        xor \lo, \t
        shl \t, 1
        xor \hi, \t
        .endm
        // The rows in word \a and the rows \apart below them in word \b
        // exchange the pixels under \mask in \a with those \apart columns
        // left of it in \b, through \t (SI unless named).
        .macro SWAP_COLUMNS a, b, apart, mask, t=si
        mov \t, \b
        .if \apart == 2
        shr \t, 1
        shr \t, 1
        .else
        shr \t, \apart
        .endif
        xor \t, \a
        and \t, \mask
        xor \a, \t
        .if \apart == 2
        shl \t, 1
        shl \t, 1
        .else
        shl \t, \apart
        .endif
        xor \b, \t
        .endm
turn_band:
        jmp 1f
8:      mov bx, cs:xfBandRows           // a short band: its rows, then 0s
        mov cx, bx
        xor bx, bx
9:      mov al, [si]
        mov cs:xfBlock[bx], al
        add si, bp
        inc bx
        loop 9b
10:     mov byte ptr cs:xfBlock[bx], 0
        inc bx
        cmp bx, 8
        jb 10b
        mov ax, word ptr cs:xfBlock
        mov bx, word ptr cs:xfBlock + 2
        mov cx, word ptr cs:xfBlock + 4
        mov dx, word ptr cs:xfBlock + 6
        jmp 2f
1:      mov si, cs:xfBlockSource        // one block
        mov bp, cs:xfRowStep
        cmp word ptr cs:xfBandRows, 8
        jl 8b
        .irp reg, al, ah, bl, bh, cl, ch, dl, dh
        mov \reg, [si]
        add si, bp
        .endr
2:      mov si, dx
        SWAP_ODD_COLUMNS al, ah, dl
        SWAP_ODD_COLUMNS bl, bh, dl
        SWAP_ODD_COLUMNS cl, ch, dl
        mov dx, si
        mov si, ax
        SWAP_ODD_COLUMNS dl, dh, al
        mov ax, si
        SWAP_COLUMNS ax, bx, 2, 0x3333
        SWAP_COLUMNS cx, dx, 2, 0x3333
        SWAP_COLUMNS ax, cx, 4, 0x0F0F
        SWAP_COLUMNS bx, dx, 4, 0x0F0F
        mov bp, cs:xfOutStep
        dec word ptr cs:xfBytesLeft
        jnz 6f
        mov si, cs:xfW                  // the last byte: its pixels' outputs
        and si, 7
        cmp si, 7
        jne 7f
6:      .irp reg, al, ah, bl, bh, cl, ch, dl, dh
        mov es:[di], \reg
        add di, bp
        .endr
        inc word ptr cs:xfBlockSource
        cmp word ptr cs:xfBytesLeft, 0
        jne 1b
        ret
7:      mov word ptr cs:xfBlock, ax     // fewer than eight, one by one
        mov word ptr cs:xfBlock + 2, bx
        mov word ptr cs:xfBlock + 4, cx
        mov word ptr cs:xfBlock + 6, dx
        mov cx, si
        inc cx
        xor bx, bx
11:     mov al, cs:xfBlock[bx]
        mov es:[di], al
        add di, bp
        inc bx
        loop 11b
        ret

// ---- pairs_of_band -------------------------------------------------------------
// How many block pairs turn_pairs turns in a full band: the source's bytes up
// to its last whole one, two at a time; none when the source reaches the end
// of its segment, where a word read of a row's bytes could fault.
// In:  SI = the source's first byte, xfW, xfH, xfSrcBytes.
// Out: xfPairs, xfRestBytes. Clobbers: AX, DX, flags.
pairs_of_band:
        xor ax, ax
        cmp word ptr cs:xfH, 7          // under 8 rows: no full band
        jb 1f
        mov ax, cs:xfH
        inc ax
        mul word ptr cs:xfSrcBytes      // below 65536 (transform_fits)
        add ax, si
        mov ax, 0
        jc 1f
        mov ax, cs:xfW                  // (w + 1) div 8 whole bytes a row
        inc ax
        shr ax, 4
1:      mov cs:xfPairs, ax
        shl ax, 1
        neg ax
        add ax, cs:xfSrcBytes
        mov cs:xfRestBytes, ax
        ret

// ---- turn_pairs ------------------------------------------------------------------
// The first xfPairs block pairs of a full band, each pair's rows read a word
// (two source bytes) at a time: every exchange turns both blocks at once,
// the first block in the low bytes, the second in the high ones. The
// exchange of quartets comes first (the three commute): it pairs row k with
// row k + 4, after which rows 0 .. 3 and rows 4 .. 7 are turned apart, the
// second four on the stack meanwhile. A block's outputs lie xfOutStep apart,
// the second block's xfEightOut on from the first's.
// In:  DS:SI = the band's first byte, ES:DI = its first output, CX = the
//      pairs (at least 1), xfRowStep, xfFourRows, xfOutStep, xfEightOut.
// Out: SI past the pairs' bytes, DI past their outputs.
// Clobbers: AX, BX, CX, DX, BP, xfPairsLeft, xfOut, flags.
        // Row k of both blocks into \row, row k + 4 into \far (BP the offset
        // between them), their quartets exchanged through \t.
        .macro LOAD_ROW_PAIR row, far, t
        mov \row, [si]
        mov \far, ds:[bp + si]
        SWAP_COLUMNS \row, \far, 4, 0x0F0F, \t
        .endm
        // One output of both blocks: \lo at ES:DI, \hi eight outputs on (BP),
        // DI a row (SI) on.
        .macro STORE_OUTPUTS lo, hi
        mov es:[di], \lo
        mov es:[bp + di], \hi
        add di, si
        .endm
        // Four rows of both blocks in AX, BX, CX, DX, their quartets
        // exchanged: the pairs and the odd columns exchanged, then the four
        // outputs stored from ES:DI on.
        .macro TURN_FOUR_ROWS
        SWAP_COLUMNS ax, cx, 2, 0x3333
        SWAP_COLUMNS bx, dx, 2, 0x3333
        SWAP_COLUMNS ax, bx, 1, 0x5555
        SWAP_COLUMNS cx, dx, 1, 0x5555
        mov si, cs:xfOutStep
        mov bp, cs:xfEightOut
        STORE_OUTPUTS al, ah
        STORE_OUTPUTS bl, bh
        STORE_OUTPUTS cl, ch
        STORE_OUTPUTS dl, dh
        .endm
turn_pairs:
        mov cs:xfPairsLeft, cx
1:      mov cs:xfOut, di
        push si                         // the pair's first byte
        mov di, cs:xfRowStep
        mov bp, cs:xfFourRows
        LOAD_ROW_PAIR ax, bx, cx
        push bx
        add si, di
        LOAD_ROW_PAIR bx, cx, dx
        push cx
        add si, di
        mov cx, [si]
        mov dx, ds:[bp + si]
        add si, di                      // DI free for the exchange
        SWAP_COLUMNS cx, dx, 4, 0x0F0F, di
        push dx
        LOAD_ROW_PAIR dx, di, bp
        push di
        mov di, cs:xfOut
        TURN_FOUR_ROWS                  // outputs 0 .. 3 of both blocks
        pop dx
        pop cx
        pop bx
        pop ax
        TURN_FOUR_ROWS                  // outputs 4 .. 7
        add di, bp                      // past the second block's outputs
        pop si
        inc si
        inc si
        dec word ptr cs:xfPairsLeft
        jnz 1b
        ret

// ---- half_turn -----------------------------------------------------------------
// Source pixel (x, y) goes to column w - x of row h - y: source row y read
// forwards is output row h - y written backwards, byte n - 1 - j from source
// byte j, its bits reversed and shifted left across the byte before by the
// row's pad bits s = 7 - w mod 8: the high byte of (R(j) : R(j - 1)) << s,
// R the reversed bytes and R(-1) = 0. The last byte's bits past column w
// are the top s bits of its R, shifted out. Every output byte of rows
// 0 .. h is stored once.
// In:  DS:SI = the source, ES = the ScratchBuffer (first half cleared),
//      xfW, xfH, xfSrcBytes.
// Out: the output. Clobbers: AX, BX, CX, DX, SI, DI, BP, flags.
half_turn:
        mov ax, cs:xfH
        inc ax
        mov cs:xfRowsLeft, ax
        mul word ptr cs:xfSrcBytes
        mov bp, ax                      // past output row h, source row 0's
        mov cx, cs:xfW
        not cx
        and cx, 7                       // CL = s
1:      mov di, bp
        mov bx, cs:xfSrcBytes
        xor dl, dl                      // R(-1)
2:      lodsb
        .rept 8
        shr al, 1
        rcl dh, 1
        .endr                           // DH = R(j)
        mov ax, dx
        shl ax, cl
        dec di
        mov es:[di], ah
        mov dl, dh
        dec bx
        jnz 2b
        sub bp, cs:xfSrcBytes
        dec word ptr cs:xfRowsLeft
        jnz 1b
        ret
