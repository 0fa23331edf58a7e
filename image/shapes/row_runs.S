// Runs and points of shapes wholly on the screen at zoom 1: when every run
// of a shape lies in the window and its mapped rows and columns on the
// screen, no run or point is clipped or dropped, so each is only moved by
// the origin and written by the WriteMode's rule.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"
#include "constants.inc"
#include "image/raster/runs.inc"

        .data
        .balign 2
        .globl run_shift_x, run_shift_y, run_pair
run_shift_x:    .word 0         // originX - winXMin, originY - winYMin
run_shift_y:    .word 0
run_pair:       .word 0         // screen_pair_or or screen_pair_xor

        .text

// Whole bytes below these go one at a time: a byte store costs 3 clocks
// against a word half of that but about 40 of set-up; a byte inverted in
// memory costs 17 against about 5 in invert_words.
#define SHORT_WHOLE_RUN_OR 24
#define SHORT_WHOLE_RUN_XOR 4
// The pair writer's block lies in line, no jump away and back: a pair of
// byte runs costs 6 clocks a byte against about 30 and 3 for two blocks.
#define SHORT_PAIR_RUN_OR 6

// Three single shifts: 6 clocks against 8 for one shift by 3.
.macro BYTE_OF reg
        shr     \reg, 1
        shr     \reg, 1
        shr     \reg, 1
.endm

// ---- wholly_visible ---------------------------------------------------
// Whether the world box x1 .. x2, y1 .. y2 (x1 <= x2, y1 <= y2) lies in the
// window and lands on the screen at zoom 1; if so, readies the shifts
// (run_shift_x, run_shift_y) and screen_pair's rule for the shape.
// In: AX = x1, BX = y1, CX = x2, DX = y2. Out: CF set when it does not.
// Clobbers: AX, BX, CX, DX, SI, DI.
        .globl wholly_visible
wholly_visible:
        cmp     word ptr [gs_zoom], 1
        jne     8f
        push    dx
        push    bx
        mov     si, [gs_winXMin]
        mov     di, [gs_winXMax]
        mov     bx, [gs_originX]
        mov     dx, MAX_X
        call    axis_visible
        pop     ax
        pop     cx
        jc      9f
        mov     [run_shift_x], si
        mov     si, [gs_winYMin]
        mov     di, [gs_winYMax]
        mov     bx, [gs_originY]
        mov     dx, MAX_Y
        call    axis_visible
        jc      9f
        mov     [run_shift_y], si
        mov     bx, offset screen_pair_or  // XOR or else OR, as plot_pixel
        cmp     byte ptr [gs_writeMode], WRITE_MODE_XOR
        jne     1f
        mov     bx, offset screen_pair_xor
1:      mov     [run_pair], bx
        clc
        ret
8:      stc
9:      ret

// ---- axis_visible -----------------------------------------------------
// One axis of wholly_visible: lo <= a <= b <= hi, a - lo + origin >= 0 and
// b - lo + origin <= last, on true values.
// In: AX = a, CX = b, SI = lo, DI = hi, BX = origin, DX = last (the screen's
// last column or row). Out: CF set when not, else SI = origin - lo, the
// shift that maps the axis. Clobbers: AX, BX, CX, DI.
axis_visible:
        cmp     ax, si
        jl      8f
        cmp     cx, di
        jg      8f
        cmp     bx, dx                  // an origin past the last one puts
        jg      8f                      // every value past it
        sub     ax, si                  // a - lo, b - lo: 0 .. 65535
        sub     cx, si
        test    bx, bx
        jns     1f
        mov     di, bx
        neg     di                      // -origin: 1 .. 32768
        cmp     ax, di
        jb      8f
1:      mov     di, dx
        sub     di, bx                  // last - origin: 0 .. 33,167
        cmp     cx, di
        ja      8f
        sub     bx, si
        mov     si, bx
        clc
        ret
8:      stc
        ret

// ---- screen_pair ------------------------------------------------------
// The run a .. b of two screen rows of a shape wholly_visible accepted, by
// its rule, the bytes and masks of the columns worked out once.
// In: AX = a, DX = b (0 <= a <= b <= 639), BX, CX = the two rows (0 ..
// 399); ES = 0xB800. Out: nothing. Clobbers: AX, BX, CX, DX, DI; keeps
// SI, BP.
        .globl screen_pair
screen_pair:
        jmp     word ptr [run_pair]

// The pair by one rule: SI and DI the two rows' bytes holding x1, CL and
// CH the end masks, BX the bytes from x1's to x2's.
.macro PUT_PAIR rule, mask, at
        PUT_RUN_BYTE \rule, \mask, \at, si
        PUT_RUN_BYTE \rule, \mask, \at, di
.endm

// CX whole bytes from es:[di] by \rule (at least 1). Clobbers AX, CX, DI.
.macro WHOLE_BYTES rule
        .if \rule == RULE_XOR
        INVERT_RUN
        .else
        mov     ax, 0xFFFF
        STORE_RUN
        .endif
.endm

// \mask combined into es:[\base + \at] by \rule (the base DI unless named).
.macro PUT_RUN_BYTE rule, mask, at, base=di
        .if \rule == RULE_XOR
        xor     es:[\base + \at], \mask
        .else
        or      es:[\base + \at], \mask
        .endif
.endm

.macro SCREEN_PAIR rule
        push    si
        mov     si, cx
        shl     si, 1
        mov     di, row_table[si]
        shl     bx, 1
        mov     si, row_table[bx]
        mov     bx, ax
        and     bx, 7
        mov     cl, left_mask[bx]
        mov     bx, dx
        and     bx, 7
        mov     ch, right_mask[bx]
        BYTE_OF ax
        add     si, ax
        add     di, ax
        BYTE_OF dx
        sub     dx, ax                  // bytes from a's to b's
        jz      .Lone\@
        mov     bx, dx
        PUT_PAIR \rule, cl, 0
        PUT_PAIR \rule, ch, bx
        dec     dx                      // the whole bytes between
        jz      .Ldone\@
        inc     si
        inc     di
        mov     cx, dx
        .if \rule == RULE_XOR
        cmp     cx, SHORT_WHOLE_RUN_XOR
        .else
        cmp     cx, SHORT_PAIR_RUN_OR
        .endif
        jb      .Lshort\@
        PAIR_WHOLE_BYTES \rule
.Ldone\@:
        pop     si
        ret
.Lone\@:
        and     cl, ch                  // one byte
        PUT_PAIR \rule, cl, 0
        pop     si
        ret
.Lshort\@:
        PAIR_SHORT_BYTES \rule
        pop     si
        ret
.endm

// CX = DX whole bytes from es:[si] and from es:[di] by \rule, a run below
// the rule's short count, a byte at a time. Clobbers AX, CX, SI, DI.
.macro PAIR_SHORT_BYTES rule
        .if \rule == RULE_XOR
.Lbyte\@:
        not     byte ptr es:[si]
        not     byte ptr es:[di]
        inc     si
        inc     di
        loop    .Lbyte\@
        .else
        mov     al, 0xFF
        rep     stosb
        mov     di, si
        mov     cx, dx
        rep     stosb
        .endif
.endm

// CX = DX whole bytes (at least 1) from es:[si] and from es:[di] by \rule.
// Row offsets are even, so both runs start on the same side of a word: one
// test of the first byte serves both stores. Clobbers AX, CX, DX, SI, DI.
.macro PAIR_WHOLE_BYTES rule
        .if \rule == RULE_XOR
        push    di
        mov     di, si
        INVERT_RUN
        pop     di
        mov     cx, dx
        INVERT_RUN
        .else
        mov     ax, 0xFFFF
        test    di, 1
        jz      .Leven\@
        mov     es:[si], al             // the odd first byte of both
        inc     si
        stosb
        dec     cx
.Leven\@:
        mov     dx, cx
        shr     cx, 1                   // CF: an odd byte after the words
        rep     stosw
        jnc     .Lfirst\@
        stosb
.Lfirst\@:
        mov     di, si
        mov     cx, dx
        shr     cx, 1
        rep     stosw
        jnc     .Ldone\@
        stosb
.Ldone\@:
        .endif
.endm

screen_pair_or:
        SCREEN_PAIR RULE_OR
screen_pair_xor:
        SCREEN_PAIR RULE_XOR

// ---- visible_point ----------------------------------------------------
// The world point (curX + u, curY + v) of a shape wholly_visible accepted,
// by the WriteMode (XOR, or else OR, as plot_pixel).
// In: AX = u, BX = v; ES = 0xB800. Out: nothing. Clobbers: AX, BX, DI.
        .globl visible_point
visible_point:
        add     bx, [gs_curY]
        add     bx, [run_shift_y]
        shl     bx, 1
        mov     di, row_table[bx]
        add     ax, [gs_curX]
        add     ax, [run_shift_x]
        mov     bx, ax
        shr     ax, 3
        add     di, ax
        and     bx, 7
        mov     al, bit_mask[bx]
        cmp     byte ptr [gs_writeMode], WRITE_MODE_XOR
        je      1f
        or      es:[di], al
        ret
1:      xor     es:[di], al
        ret

// ---- visible_rows_or, visible_rows_xor --------------------------------
// The rows of visible_rows by one rule, each row's run written straight:
// its end bytes through their masks, the whole bytes between as bytes (a
// short run) or as a block. The usual cases fall through: a run of more
// than one byte, a row that does not leave its bank.
// In: DS = the ScratchBuffer's segment, SI = the first row's offset in the
// table, BP = its row's frame-buffer offset, fill_count rows; ES = 0xB800.
// Out: SI = the offset past the last row read.
// Clobbers: AX, BX, CX, DX, SI, DI, BP.

// CX whole bytes (at least 1) from es:[di] by \rule, one at a time when
// few; a longer run goes to \block (out of line). Clobbers AX, CX, DI.
.macro ROW_WHOLE_BYTES rule, block
        .if \rule == RULE_XOR
        cmp     cx, SHORT_WHOLE_RUN_XOR
        jae     \block
.Lbyte\@:
        not     byte ptr es:[di]
        inc     di
        loop    .Lbyte\@
        .else
        cmp     cx, SHORT_WHOLE_RUN_OR
        jae     \block
        mov     al, 0xFF
        rep     stosb
        .endif
.endm


.macro VISIBLE_ROWS rule
.Lrow\@:
        lodsw                           // left, right
        mov     cx, ax
        lodsw
        cmp     cx, ax
        jg      .Lnext\@               // no point
        mov     dx, cs:[run_shift_x]    // the screen columns a, b
        add     cx, dx
        add     dx, ax
        mov     bx, cx
        and     bx, 7
        mov     al, cs:left_mask[bx]
        mov     bx, dx
        and     bx, 7
        mov     ah, cs:right_mask[bx]
        BYTE_OF cx
        BYTE_OF dx
        mov     di, bp
        add     di, cx
        sub     dx, cx                  // bytes from a's to b's
        jz      .Lone\@
        mov     bx, dx
        PUT_RUN_BYTE \rule, al, 0
        PUT_RUN_BYTE \rule, ah, bx
        dec     dx                      // the whole bytes between
        jz      .Lnext\@
        inc     di
        mov     cx, dx
        ROW_WHOLE_BYTES \rule, .Lblock\@
.Lnext\@:
        add     bp, BANK_BYTES          // ROW_DOWN, its wrap out of line
        js      .Lwrap\@
.Lcount\@:
        dec     word ptr cs:[fill_count]
        jnz     .Lrow\@
        ret
.Lwrap\@:
        sub     bp, 0x8000 - ROW_BYTES  // past bank 3 into bank 0
        jmp     .Lcount\@
.Lblock\@:
        WHOLE_BYTES \rule
        jmp     .Lnext\@
.Lone\@:
        and     al, ah                  // one byte
        PUT_RUN_BYTE \rule, al, 0
        jmp     .Lnext\@
.endm

        .globl visible_rows_or, visible_rows_xor
visible_rows_or:
        VISIBLE_ROWS RULE_OR
visible_rows_xor:
        VISIBLE_ROWS RULE_XOR
