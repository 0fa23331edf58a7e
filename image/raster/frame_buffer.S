// The bottom of the raster layer: where screen pixels lie in video memory
// (row y starts at (y mod 4) * 0x2000 + (y div 4) * 80; bit 7 of a byte is its
// leftmost pixel), the row and mask tables, and the writers every figure ends
// in: one pixel, the one span primitive, one column bank by bank.
// Raster workers take screen coordinates and never clip: callers guarantee
// 0 <= x <= 639 and 0 <= y <= 399 for every pixel touched. They expect
// ES = 0xB800 and DS = the driver's segment, and keep both.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/raster/runs.inc"
#include "image/raster/pixel_address.inc"

        .section .rodata.raster_tables, "a"
        .globl left_mask, right_mask, bit_mask
#include "masks.inc"

        // The offset of each screen row, worked out by build_row_table at load:
        // memory the file need not carry.
        .section .data.row_table, "aw"
        .balign 2
        .globl row_table
row_table:
        .skip 2 * SCREEN_ROWS

        .text
// ---- build_row_table --------------------------------------------------------------
// Near. In: ES = the driver's segment. Fills row_table: row y starts at
// (y mod 4) * BANK_BYTES + (y div 4) * ROW_BYTES, four rows (one of each bank)
// a pass. Clobbers: AX, CX, DI, flags.
        .globl build_row_table
build_row_table:
        .if SCREEN_ROWS % 4
        .error "the screen's rows must fill the four banks alike"
        .endif
        mov di, offset row_table
        xor ax, ax
        mov cx, SCREEN_ROWS / 4
1:      .rept 4
        stosw
        add ax, BANK_BYTES
        .endr
        sub ax, 4 * BANK_BYTES - ROW_BYTES
        loop 1b
        ret

// ---- pixel_address --------------------------------------------------------------
// Near. In: CX = x, DX = y on the screen; DS any (the table is read through
// CS). Out: DI = offset of the byte holding the pixel. Clobbers: AX, flags.
        .globl pixel_address
pixel_address:
        PIXEL_ADDRESS cx, dx
        ret

// ---- row_down -------------------------------------------------------------------
// Near. In: DI = offset in a row. Out: DI = the same place one row down
// (ROW_UP and ROW_DOWN, in image/macros.inc, step any register in place).
// Clobbers: flags.
        .globl row_down
row_down:
        ROW_DOWN di
        ret

// ---- plot_pixel -----------------------------------------------------------------
// Near. In: CX = x, DX = y on the screen. One pixel by the WriteMode.
// Clobbers: AX, DI, flags.
        .globl plot_pixel
plot_pixel:
        PIXEL_ADDRESS cx, dx
        push bx
        mov bx, cx
        and bx, 7
        mov al, bit_mask[bx]
        pop bx
        cmp byte ptr gs_writeMode, WRITE_MODE_XOR
        je 1f
        or es:[di], al
        ret
1:      xor es:[di], al
        ret

// ---- row_span_or, row_span_xor -------------------------------------------------
// Near. In: DI = offset of the byte holding x1, CX = x1, DX = x2.
// Precondition: 0 <= x1 <= x2 <= 639 on one screen row. Combines pixels
// x1 .. x2 by the routine's rule (OR, or XOR; a mode-following write picks
// one by gs_writeMode; the rectangles clear rows themselves): the partial
// end bytes through their masks, the whole bytes between them as one block.
// Clobbers: AX, BX, CX, DI, flags; keeps DX, SI, BP.
        .globl row_span_or, row_span_xor

        .macro ROW_SPAN_BODY rule
        mov bx, cx
        and bx, 7
        jz 2f
        mov ax, dx                      // one byte when (x2 - x1) + (x1 & 7) <= 7
        sub ax, cx
        add ax, bx
        cmp ax, 7
        ja 1f
        mov al, left_mask[bx]
        mov bx, dx
        and bx, 7
        and al, right_mask[bx]
        PUT_BYTE \rule
        ret
1:      mov al, left_mask[bx]
        PUT_BYTE \rule
        inc di
        and cx, 0xFFF8
        add cx, 8
2:      mov ax, dx                      // AX = n: pixels after the first whole byte
        sub ax, cx
        mov bx, ax
        and bx, 7
        shr ax, 3
        mov cx, ax                      // CX = whole bytes
        mov al, right_mask[bx]
        add di, cx
        PUT_BYTE \rule
        sub di, cx
        jcxz 3f
        WHOLE_RUN \rule
3:      ret
        .endm

        // AL combined into es:[di] by the rule (RULE_OR or RULE_XOR).
        .macro PUT_BYTE rule
        .if \rule == RULE_OR
        or es:[di], al
        .else
        xor es:[di], al
        .endif
        .endm

        // CX whole bytes from es:[di] upwards (at least 1), DI past them
        // after. Clobbers AX, CX.
        .macro WHOLE_RUN rule
        .if \rule == RULE_XOR
        INVERT_RUN
        .else
        mov ax, 0xFFFF
        STORE_RUN
        .endif
        .endm

row_span_or:
        ROW_SPAN_BODY RULE_OR
row_span_xor:
        ROW_SPAN_BODY RULE_XOR

// ---- invert_words ---------------------------------------------------------------
// Near. In: CX = words, ES:DI = the first. Inverts them: the odd words one by
// one, then eight a pass. Out: DI past them. Clobbers: AX, CX, flags.
        .globl invert_words
        .equ INVERT_PASS_WORDS, 8
invert_words:
        mov ax, cx
        and ax, INVERT_PASS_WORDS - 1
        jz 2f
1:      not word ptr es:[di]
        inc di
        inc di
        dec ax
        jnz 1b
2:      shr cx, 3
        jz 4f
3:      .irp k, 0, 2, 4, 6, 8, 10, 12, 14
        not word ptr es:[di + \k]
        .endr
        add di, 2 * INVERT_PASS_WORDS
        loop 3b
4:      ret

// ---- column_by_bank -------------------------------------------------------------
// Near. In: DI = offset of the top byte, CX = rows (at least 1), AH = pattern,
// AL = rule. The pattern combined into one byte column from that row down,
// the rows of each bank together: rows = 4q + r, and the pass from the k-th
// row down steps 80 bytes down its bank (consecutive screen rows lie 8 KB
// apart) for q rows, one more while k < r; a short column row after row.
// Every row once.
// Clobbers: AX, CX, DX, DI, flags.
// column_by_bank_or, column_by_bank_xor, column_by_bank_clear: the same for
// one rule, AL not read, AH the pixels to set, invert or clear.
        .globl column_by_bank, column_by_bank_or, column_by_bank_xor, column_by_bank_clear
column_by_bank:
        cmp al, RULE_XOR
        je column_by_bank_xor
        jb column_by_bank_or
        jmp column_by_bank_clear

        // One bank's rows of a pass: CL rows (at least 1) from es:[di], 80
        // bytes apart, combined by `op` with AH: CL mod 4 one by one, then
        // four a step. Clobbers CX, DI.
        .equ COLUMN_STEP_ROWS, 4
        .macro BANK_COLUMN op
        mov ch, cl
        shr ch, 2
        and cl, COLUMN_STEP_ROWS - 1
        jz .Lcolumn_steps\@
.Lcolumn_single\@:
        \op es:[di], ah
        add di, ROW_BYTES
        dec cl
        jnz .Lcolumn_single\@
.Lcolumn_steps\@:
        test ch, ch
        jz .Lcolumn_done\@
.Lcolumn_step\@:
        .irp k, 0, 1, 2, 3
        \op es:[di + \k * ROW_BYTES], ah
        .endr
        add di, COLUMN_STEP_ROWS * ROW_BYTES
        dec ch
        jnz .Lcolumn_step\@
.Lcolumn_done\@:
        .endm

        // The four passes: AL = q, DL = r counting down, DH = passes left,
        // BX = the pass's top byte. A column of fewer rows than
        // COLUMN_SHORT_ROWS goes straight down instead, which costs less
        // than the four passes' set-up.
        .equ COLUMN_SHORT_ROWS, 24
        .macro COLUMN_PASSES op
        cmp cx, COLUMN_SHORT_ROWS
        jae .Lcolumn_long\@
.Lcolumn_short\@:                      // a short column: straight down
        \op es:[di], ah
        ROW_DOWN di
        loop .Lcolumn_short\@
        ret
.Lcolumn_long\@:
        push bx
        mov bx, di
        mov dx, cx
        and dx, 3                       // DL = r
        mov dh, 4                       // DH = passes
        shr cx, 2
        mov al, cl                      // AL = q (at most 100)
.Lpass\@:
        mov cl, al
        cmp dl, 1                       // one more row while r > 0
        cmc
        adc cl, 0
        jz .Lpasses_done\@             // no rows: nor in the passes after
        sub dl, 1
        adc dl, 0                       // r - 1, kept at 0
        mov di, bx
        BANK_COLUMN \op
        ROW_DOWN bx
        dec dh
        jnz .Lpass\@
.Lpasses_done\@:
        pop bx
        ret
        .endm

column_by_bank_or:
        COLUMN_PASSES or
column_by_bank_xor:
        COLUMN_PASSES xor
        // Clear (ClearRect's one-byte columns): the column set, then
        // inverted ((b OR m) XOR m = b AND NOT m), not a third body.
column_by_bank_clear:
        push di
        push cx
        push ax
        call column_by_bank_or
        pop ax
        pop cx
        pop di
        jmp column_by_bank_xor
