// Solid and dotted lines between two screen points, both ends included,
// every pixel combined by the WriteMode. Callers clip and map first: every
// point of the line lies on the screen.
//
// A row's step down to the next row is fixed by its bank, so short columns,
// 45-degree lines and the solid OR walks of steep lines and of x-major
// lines steeper than 1 in 2 (a row of one pixel or two a step) go bank by
// bank, unrolled over the four banks. Every other line (a row span aside) takes
// one midpoint walk (MIDPOINT_WALK), which the steep one ends in too; it is
// expanded once per major axis, minor direction, kind (solid or dotted) and
// WriteMode, so that its loop tests nothing per pixel but the decision value
// and the dotted phase. Every walk starts at the end with the smaller major
// coordinate, so a line and its reverse set the same pixels. While the
// midpoint walk runs:
//   DI = frame-buffer offset of the pixel, AL = its bit, AH = dotted pattern
//   (bit 0 = the phase of this pixel), CX = pixels left after the first,
//   DX = decision value, BX = its increment when the minor axis stays,
//   SI = its increment when the minor axis steps.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/raster/pixel_address.inc"

// Offsets into walk_variants, added up: the kind (WALK_SOLID or
// WALK_DOTTED) + WALK_XOR in XOR mode + WALK_Y_MAJOR + WALK_BACKWARD, each
// when it applies.
        .equ WALK_SOLID, 0
        .equ WALK_XOR, 8
        .equ WALK_DOTTED, 16
        .equ WALK_Y_MAJOR, 4
        .equ WALK_BACKWARD, 2

// Offsets into diagonal_variants (right or left, OR or XOR) and
// column_variants (OR or XOR); each variant holds five entries, the last
// its rows one by one.
        .equ BANK_VARIANT_BYTES, 10
// A column of this many rows or more goes by column_by_bank, each bank's
// rows four a step, which beats the bank walk's row a step past its set-up.
        .equ COLUMN_LONG_ROWS, 128
        .equ DIAGONAL_LEFT, BANK_VARIANT_BYTES
        .equ DIAGONAL_XOR, 2 * BANK_VARIANT_BYTES
        .equ DIAGONAL_TAIL, 8

// ---- pixel writes --------------------------------------------------------
        .macro PUT_SOLID_OR
        or es:[di], al
        .endm
        .macro PUT_SOLID_XOR
        xor es:[di], al
        .endm
// Dotted: the pixel is written only when the pattern's phase is on (an off
// phase would combine 0, which changes nothing); the rotation that advances
// the phase carries out the phase it leaves.
        .macro PUT_DOTTED_OR
        ror ah, 1
        jnc 4f
        or es:[di], al
4:
        .endm
        .macro PUT_DOTTED_XOR
        ror ah, 1
        jnc 4f
        xor es:[di], al
4:
        .endm

// A dotted row's bytes by `op`: AL into the first, CX - 1 bytes of the
// pattern AH, DL into the last (CX = 0: AL and DL share the one byte).
// Clobbers AL, CX, DI.
        .macro DOTTED_ROW_BYTES op
        jcxz 4f
        \op es:[di], al
        inc di
        dec cx
        jz 6f
5:      \op es:[di], ah
        inc di
        loop 5b
6:      \op es:[di], dl
        ret
4:      and al, dl
        \op es:[di], al
        ret
        .endm

// A dotted column's rows by `op`: DX / 4 + 1 of them from DI, and from the
// second row BX, when DX > 0, (DX - 1) / 4 + 1. Clobbers CX, DX, DI.
        .macro DOTTED_COLUMN_ROWS op
        mov cx, dx
        shr cx, 2
        inc cx
4:      \op es:[di], al
        add di, ROW_BYTES
        loop 4b
        mov di, bx
        sub dx, 1
        jb 6f                       // one row only
        mov cx, dx
        shr cx, 2
        inc cx
5:      \op es:[di], al
        add di, ROW_BYTES
        loop 5b
6:      ret
        .endm

// ---- steps of the walk: one pixel right, left, one row down, up ----------
        .macro STEP_RIGHT
        ror al, 1           // 0x01 -> 0x80 sets the carry: next byte
        adc di, 0
        .endm
        .macro STEP_LEFT
        rol al, 1           // 0x80 -> 0x01 sets the carry: byte before
        sbb di, 0
        .endm
        .macro STEP_DOWN
        ROW_DOWN di
        .endm
        .macro STEP_UP
        ROW_UP di
        .endm

// The walk: the start pixel, then CX times one major step, a minor step when
// the decision value is positive (zero keeps the minor coordinate), a pixel.
        .macro MIDPOINT_WALK major, minor, put, steps
        \put
        jcxz 9f
        .ifnb \steps
\steps:
        .endif
1:      \major
        test dx, dx
        jle 2f
        add dx, si
        \minor
        \put
        loop 1b
        jmp 9f
2:      add dx, bx
        \put
        loop 1b
9:      ret
        .endm

        .text

// LEFT_END_FIRST: the ends (AX, BX) and (CX, DX) of a line that is not one
// point ordered so that (CX, DX) is the left end (on a column, either);
// SI = x2 - x1 >= 0, DI = y2 - y1 and its flags, from the left end.
        .macro LEFT_END_FIRST
        mov si, ax
        sub si, cx
        jge 1f
        xchg ax, cx
        xchg bx, dx
        neg si
1:      mov di, bx
        sub di, dx
        .endm

// ---- line_row ------------------------------------------------------------
// A row from its left end, by the row span of the WriteMode.
// In: CX = x, DX = y of the left end, AX = x of the right end; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, DI.
line_row:
        xchg ax, dx                 // DX = the right end, AX = y
        PIXEL_ADDRESS cx, ax, bx
        test byte ptr [gs_writeMode], WRITE_MODE_XOR
        jnz row_span_xor
        jmp row_span_or

// ---- line_column ---------------------------------------------------------
// A vertical line from its top end: under COLUMN_LONG_ROWS rows by the bank
// walk, a longer one by column_by_bank.
// In: CX = x, DX = y of one end, DI = the other's y - DX (not 0);
// ES = 0xB800. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
line_column:
        mov ax, cx
        mov bx, dx
        mov dx, di
        test dx, dx
        jns 1f
        add bx, dx                  // from the top end
        neg dx
1:      inc dx                      // DX = rows
        cmp dx, COLUMN_LONG_ROWS
        jae 2f
        mov si, offset column_variants
        test byte ptr [gs_writeMode], WRITE_MODE_XOR
        jz 3f
        add si, BANK_VARIANT_BYTES  // the XOR variant
3:      jmp bank_walk
2:      mov cx, dx                  // a long column: bank after bank
        PIXEL_ADDRESS ax, bx, bx
        and ax, 7
        xchg ax, bx
        mov ah, [bit_mask + bx]
        test byte ptr [gs_writeMode], WRITE_MODE_XOR
        jnz column_by_bank_xor
        jmp column_by_bank_or

// ---- screen_line, screen_ends ------------------------------------------
// Solid line from (AX, BX) to (CX, DX) in screen coordinates, by the
// WriteMode, its ends in either order: a horizontal line (one point
// included) as a row span, a vertical one as a byte column, a diagonal one
// bank by bank, any other by the midpoint walk (walk_sloped, which follows).
// The line's kind is read off its extents from the left end. screen_ends is
// the same routine under the name the clipped lines hand their ends to.
// Precondition: both ends on the screen (0 <= x <= 639, 0 <= y <= 399), so
// every point between them is; DS = the driver's segment.
// In: AX = x1, BX = y1, CX = x2, DX = y2; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; keeps BP, DS, ES.
        .globl screen_line, screen_ends
screen_line:
screen_ends:
        LEFT_END_FIRST
        jz line_row                 // one row
        test si, si
        jz line_column
        mov bx, si
        sub bx, di
        jz diagonal_line            // down to the right
        add bx, di
        add bx, di
        jz diagonal_line            // up to the right
        mov bx, WALK_SOLID
        // fall through into walk_sloped

// ---- walk_sloped ---------------------------------------------------------
// Sets up the midpoint walk of a sloped line and enters the variant of its
// kind, axis and minor direction, through its address pushed and a return.
// An x-major walk (a dotted 45-degree one included) starts at the left end,
// a y-major one at the top end.
// Precondition: every point on the screen.
// In: CX = x, DX = y of the left end, SI = x2 - x1 (at least 1), DI = y2 -
//     y1 (not 0); BX = the kind (WALK_SOLID or WALK_DOTTED); ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
walk_sloped:
        test byte ptr [gs_writeMode], WRITE_MODE_XOR
        jnz 7f
1:      test di, di
        jns 2f
        neg di                      // DI = ady
        add bx, WALK_BACKWARD       // y decreases, or (y-major) x does
2:      cmp si, di
        jb 6f
3:      // SI = major extent, DI = minor extent, (CX, DX) = the start pixel
        push word ptr [walk_variants + bx]
        mov ax, cx
        mov cx, si                  // pixels after the first
        shl di, 1
        mov si, di                  // SI = 2 minor
        PIXEL_ADDRESS ax, dx, bx
        mov bx, ax
        and bx, 7
        mov al, [bit_mask + bx]
        mov bx, si                  // stay increment 2 minor
        mov dx, si
        sub dx, cx                  // d = 2 minor - major
        sub si, cx
        sub si, cx                  // step increment 2 (minor - major)
        mov ah, DOT_PATTERN_BITS
        ret                         // into the variant
6:      add bx, WALK_Y_MAJOR        // y-major: from the top end
        test bl, WALK_BACKWARD
        jz 5f
        add cx, si                  // the right end
        sub dx, di
5:      xchg si, di
        jmp 3b
7:      add bx, WALK_XOR
        jmp 1b

// ---- diagonal_line -------------------------------------------------------
// A 45-degree line from its top end down, one pixel a row: the bit turns
// one place each row and the carry it leaves folds the byte step into the
// row step, which is fixed by the row's bank; so the walk is unrolled over
// the four banks (DIAGONAL_BODY), entered at the top row's bank, and the
// rows left after the last whole pass (at most three, from bank 0 on, where
// no pass wraps) go one by one.
// In: CX = x, DX = y of the left end, AX = x of the right end, SI = their
// distance (at least 1), DI = the right end's y - DX (SI or -SI), both ends
// on the screen; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
diagonal_line:
        mov bx, dx
        mov dx, si
        inc dx                      // DX = rows
        mov si, offset diagonal_variants
        test di, di
        jns 1f
        add bx, di                  // from the right end, down to the left
        add si, DIAGONAL_LEFT
        mov cx, ax
1:      mov ax, cx                  // the top end's x
        test byte ptr [gs_writeMode], WRITE_MODE_XOR
        jz bank_walk
        add si, DIAGONAL_XOR
        // fall through

// ---- bank_walk -----------------------------------------------------------
// Enters a walk unrolled over the four banks, one pixel a row from the top
// row down: the pass that starts at the top row's bank, CX passes in all,
// then DX rows one by one (fewer rows than the first pass: all of them).
// In: AX = x, BX = y of the top pixel, DX = rows (at least 1), SI = the
// variant's five entries (the pass entered at banks 0 to 3, the rows one by
// one); ES = 0xB800. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
bank_walk:
        PIXEL_ADDRESS ax, bx, cx
        and ax, 7
        xchg ax, bx                 // BX = the bit's place, AX = y
        mov bl, [bit_mask + bx]     // BL = the bit (BH = 0)
        and ax, 3                   // the top row's bank
        mov cx, 4
        sub cx, ax                  // CX = rows of the first pass
        sub dx, cx
        jb 4f
        shl ax, 1
        add si, ax                  // its entry
        mov cx, dx
        shr cx, 2
        inc cx                      // CX = passes
        and dx, 3                   // DX = rows after them
        mov al, bl
        jmp [si]
4:      add dx, cx                  // fewer rows than the pass: no wrap
        mov al, bl
        jmp [si + DIAGONAL_TAIL]

// One row of the diagonal: the pixel, the bit one place on, the carry and
// the row step `step` folded into DI by `fold` (adc right, sbb left, with
// the step negated).
        .macro DIAGONAL_ROW op, turn, fold, step
        \op es:[di], al
        .ifnb \turn
        \turn al, 1
        .endif
        \fold di, \step
        .endm

// The passes from bank 0 to 3 (CX of them, the first entered at its top
// row's bank), then DX rows one by one.
// In: DI, AL = the first pixel; CX, DX as above. Clobbers: AL, CX, DI.
        .macro DIAGONAL_BODY name, op, turn, fold, sign
\name\()_0: DIAGONAL_ROW \op, \turn, \fold, \sign\()BANK_BYTES
\name\()_1: DIAGONAL_ROW \op, \turn, \fold, \sign\()BANK_BYTES
\name\()_2: DIAGONAL_ROW \op, \turn, \fold, \sign\()BANK_BYTES
\name\()_3: DIAGONAL_ROW \op, \turn, \fold, \sign\()(ROW_BYTES-3*BANK_BYTES)
        loop \name\()_0
\name\()_tail:
        mov cx, dx
        jcxz 9f
1:      DIAGONAL_ROW \op, \turn, \fold, \sign\()BANK_BYTES
        loop 1b
9:      ret
        .endm
        DIAGONAL_BODY diagonal_right_or, or, ror, adc, +
        DIAGONAL_BODY diagonal_left_or, or, rol, sbb, -
        DIAGONAL_BODY diagonal_right_xor, xor, ror, adc, +
        DIAGONAL_BODY diagonal_left_xor, xor, rol, sbb, -
// A vertical line: the same passes with the bit kept.
        DIAGONAL_BODY column_or, or, , add, +
        DIAGONAL_BODY column_xor, xor, , add, +

// ---- screen_dotted_line --------------------------------------------------
// Dotted line (two pixels on, two off, from the walk's starting end) from
// (AX, BX) to (CX, DX) in screen coordinates, by the WriteMode, in either
// order. A sloped line takes the walk; on a row or a column the pattern's
// pixels are known beforehand (dotted_row, dotted_column).
// Precondition: every point on the screen.
// In: AX = x1, BX = y1, CX = x2, DX = y2; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl screen_dotted_line
screen_dotted_line:
        cmp bx, dx
        je dotted_row
        cmp ax, cx
        je dotted_column
        LEFT_END_FIRST
        mov bx, WALK_DOTTED
        jmp walk_sloped

// ---- dotted_row ------------------------------------------------------------
// A dotted row from its left end: pixel x is on when x - x1 is 0 or 1 mod 4,
// and since a byte starts at a multiple of 4 every byte takes the same
// pattern, 0xCC turned right by x1 mod 4; the end bytes take it through
// their masks. A single point is the one pixel.
// In: AX = x1, BX = y, CX = x2; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
dotted_row:
        cmp ax, cx
        jle 1f
        xchg ax, cx
1:      mov dx, cx                  // DX = the right end
        mov cx, ax
        PIXEL_ADDRESS ax, bx        // AX = the left end's byte
        mov bx, dx
        shr bx, 3
        sub bx, ax                  // BX = bytes after the first
        mov si, cx
        and si, 7
        mov al, [left_mask + si]
        and cl, 3
        mov ah, 0xCC
        ror ah, cl                  // AH = the pattern
        and al, ah                  // AL = the first byte's pixels
        mov si, dx
        and si, 7
        mov dl, [right_mask + si]
        and dl, ah                  // DL = the last byte's
        mov cx, bx
        cmp byte ptr [gs_writeMode], WRITE_MODE_XOR
        je 2f
        DOTTED_ROW_BYTES or
2:      DOTTED_ROW_BYTES xor

// ---- dotted_column ---------------------------------------------------------
// A dotted column from its top end: the rows y1, y1 + 4, ... in the top
// row's bank and y1 + 1, y1 + 5, ... in the next one, each a bank row
// (ROW_BYTES) below the one before.
// In: AX = x, BX = y1, DX = y2; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
dotted_column:
        cmp bx, dx
        jle 1f
        xchg bx, dx
1:      sub dx, bx                  // DX = rows after the first
        PIXEL_ADDRESS ax, bx, si
        and ax, 7
        xchg ax, si
        mov al, [bit_mask + si]
        mov bx, di
        ROW_DOWN bx                 // BX = the second row
        cmp byte ptr [gs_writeMode], WRITE_MODE_XOR
        je 2f
        DOTTED_COLUMN_ROWS or
2:      DOTTED_COLUMN_ROWS xor

// ---- the walk's variants -------------------------------------------------
// In: DI, AL, AH, CX, DX, BX, SI as the walk takes them (file header).
// Out: nothing. Clobbers: AL, AH, CX, DX, DI.
        .macro WALK_QUARTERS put
\put\()_x_down:  MIDPOINT_WALK STEP_RIGHT, STEP_DOWN, \put
\put\()_x_up:    MIDPOINT_WALK STEP_RIGHT, STEP_UP, \put
\put\()_y_right: MIDPOINT_WALK STEP_DOWN, STEP_RIGHT, \put, \put\()_y_right_steps
\put\()_y_left:  MIDPOINT_WALK STEP_DOWN, STEP_LEFT, \put, \put\()_y_left_steps
        .endm
        WALK_QUARTERS PUT_SOLID_OR
        WALK_QUARTERS PUT_SOLID_XOR
        WALK_QUARTERS PUT_DOTTED_OR
        WALK_QUARTERS PUT_DOTTED_XOR

// ---- steep_right, steep_left ---------------------------------------------
// The solid OR walk of a y-major line, one row a step: each row's step is
// fixed by its bank, so the steps are unrolled over the four banks and the
// x step's carry folds into the row step. Each bank's step comes twice:
// copy A goes on to the next row without an x step, copy B with one, and
// each copy falls into its own next bank, so a step costs a taken jump only
// where the walk turns from staying to stepping or back. The passes start
// at the first row's bank; the steps after the last whole pass (at most
// three), or all of them when they end before a pass does, go through the
// plain walk. The decision value's flags come from its last update.
// In: DI, AL, CX, DX, BX, SI as the walk takes them (file header); a solid
// OR walk. Out: nothing. Clobbers: AX, CX, DX, DI.
        .macro STEEP_BANK_ROW name, k, turn, fold, step
\name\()_a\k:
        jg \name\()_b\k\()_step
\name\()_a\k\()_stay:
        add di, \step
        or es:[di], al
        add dx, bx
        .endm
        .macro STEEP_BANK_STEP name, k, turn, fold, step
\name\()_b\k:
        jle \name\()_a\k\()_stay
\name\()_b\k\()_step:
        \turn al, 1
        \fold di, \step
        or es:[di], al
        add dx, si
        .endm
        .macro STEEP_WALK name, turn, fold, sign, plain
\name:
        or es:[di], al                  // the first pixel
        push bx
        mov bx, di
        rol bx, 3
        and bx, 3                       // its bank
        sub cx, 4
        add cx, bx                      // steps after the first pass
        jl 8f
        mov ah, cl
        and ah, 3                       // AH = steps after the last pass
        shr cx, 2
        inc cx                          // CX = passes
        shl bx, 1
        mov bx, [\name\()_entries + bx]
        mov [walk_entry], bx
        pop bx
        test dx, dx
        jmp [walk_entry]
8:      sub cx, bx
        add cx, 4                       // all steps, no pass
        pop bx
        jcxz 9f
        jmp \plain
        .irp k, 0, 1, 2
        STEEP_BANK_ROW \name, \k, \turn, \fold, BANK_BYTES
        .endr
        STEEP_BANK_ROW \name, 3, \turn, \fold, (ROW_BYTES-3*BANK_BYTES)
        loop \name\()_a0
        jmp 7f
        .irp k, 0, 1, 2
        STEEP_BANK_STEP \name, \k, \turn, \fold, \sign\()BANK_BYTES
        .endr
        STEEP_BANK_STEP \name, 3, \turn, \fold, \sign\()(ROW_BYTES-3*BANK_BYTES)
        loop \name\()_b0
7:      mov cl, ah                      // CH = 0 after the passes
        jcxz 9f
        jmp \plain
9:      ret
        .section .rodata
\name\()_entries:
        .word \name\()_a0, \name\()_a1, \name\()_a2, \name\()_a3
        .text
        .endm
        STEEP_WALK steep_right, ror, adc, +, PUT_SOLID_OR_y_right_steps
        STEEP_WALK steep_left, rol, sbb, -, PUT_SOLID_OR_y_left_steps

// ---- rows_down, rows_up ----------------------------------------------------
// The solid OR walk of an x-major line steeper than 1 in 2 (2 minor >
// major), a row a step. Past such a line's first pixel a pixel that keeps
// its row is always followed by one that steps, so each row holds one
// pixel or two: the row's pixels go in one combine, and the bit's carry out
// of the byte folds into the row step, which is fixed by the row's place in
// the four banks; so the walk is unrolled over four places (ROWS_PLACE),
// entered at the first row's. Going down, place k is bank k; going up, bank
// 3 - k. The rows are counted (CX = minor + 1) with loop, which leaves the
// flags; the decision value is kept less one, so that its sign alone says
// whether the pixel after a row's first keeps the row. A line no steeper
// than 1 in 2 takes the plain walk.
// In: DI, AL, CX, DX, BX, SI as the walk takes them (file header); a solid
// OR walk. Out: nothing. Clobbers: AX, CX, DX, DI.
// While the rows go: AL = the row's first pixel's bit, DX = the decision
// value before the pixel after it, less one, BX = the increments of a stay
// and a step together, SI = a step's, BP = the row step of places 0 to 2,
// rows_wrap that of place 3.
        .macro ROWS_STEP k
        .if \k == 3
        adc di, [rows_wrap]
        .else
        adc di, bp
        .endif
        .endm
        .macro ROWS_ONE k, next
rows_one_\k:
        or es:[di], al                  // a row of one pixel
        ror al, 1
        ROWS_STEP \k
        add dx, si
        loop rows_\next
        jmp rows_end
        .endm
        .macro ROWS_PLACE k, next
rows_\k:
        jns rows_one_\k
        mov ah, al                      // a row of two pixels
        ror ah, 1
        jc rows_across_\k
        or al, ah
        or es:[di], al
        ror ah, 1
        ROWS_STEP \k
        mov al, ah
        add dx, bx                      // the pixel that kept the row and
        loop rows_\next                // the one that stepped
        jmp rows_end
        .endm
        .macro ROWS_ACROSS k
rows_across_\k:
        or es:[di], al                  // the second pixel in the next byte:
        inc di                          // it is drawn as a row of its own
        mov al, ah
        add dx, bx
        sub dx, si
        jmp rows_one_\k
        .endm
rows_down:
        test dx, dx
        jg 1f
        jmp PUT_SOLID_OR_x_down
1:      push bp
        mov bp, BANK_BYTES
        mov word ptr [rows_wrap], ROW_BYTES - 3 * BANK_BYTES
        mov cx, di
        rol cx, 3
        and cx, 3                       // the first row's bank is its place
        jmp 3f
rows_up:
        test dx, dx
        jg 2f
        jmp PUT_SOLID_OR_x_up
2:      push bp
        mov bp, -BANK_BYTES
        mov word ptr [rows_wrap], 3 * BANK_BYTES - ROW_BYTES
        mov cx, di
        rol cx, 3
        and cx, 3
        xor cx, 3                       // bank 3 - place
3:      shl cx, 1
        xchg cx, bx
        push word ptr [rows_entries + bx]
        mov bx, cx
        shr cx, 1
        inc cx                          // CX = rows
        add bx, si                      // BX = a stay's and a step's increments
        dec dx                          // the decision value less one
        ret                             // into the first row's place
        ROWS_ONE 0, 1
        ROWS_ONE 1, 2
        ROWS_ONE 2, 3
        ROWS_ONE 3, 0
        ROWS_PLACE 0, 1
        ROWS_PLACE 1, 2
        ROWS_PLACE 2, 3
        ROWS_PLACE 3, 0
        .irp k, 0, 1, 2, 3
        ROWS_ACROSS \k
        .endr
rows_end:
        pop bp
        ret
        .section .rodata
rows_entries:
        .word rows_0, rows_1, rows_2, rows_3
        .data
// The row step out of place 3 (the driver is not reentrant).
rows_wrap: .word 0
        .text

        .section .rodata
        .macro WALK_ADDRESSES put
        .word \put\()_x_down, \put\()_x_up, \put\()_y_right, \put\()_y_left
        .endm
walk_variants:
        .word rows_down, rows_up, steep_right, steep_left
        WALK_ADDRESSES PUT_SOLID_XOR
        WALK_ADDRESSES PUT_DOTTED_OR
        WALK_ADDRESSES PUT_DOTTED_XOR

// The diagonal's entries: a variant's pass entered at banks 0 to 3, then
// its rows one by one; right or left, OR or XOR.
        .macro DIAGONAL_ENTRIES name
        .word \name\()_0, \name\()_1, \name\()_2, \name\()_3, \name\()_tail
        .endm
diagonal_variants:
        DIAGONAL_ENTRIES diagonal_right_or
        DIAGONAL_ENTRIES diagonal_left_or
        DIAGONAL_ENTRIES diagonal_right_xor
        DIAGONAL_ENTRIES diagonal_left_xor
column_variants:
        DIAGONAL_ENTRIES column_or
        DIAGONAL_ENTRIES column_xor

        .data
// Entry address of the chosen variant (the driver is not reentrant).
walk_entry: .word 0
