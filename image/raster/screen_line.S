// Solid and dotted lines between two screen points, both ends included,
// every pixel combined by the WriteMode. Callers clip and map first: every
// point of the line lies on the screen.
//
// One midpoint walk (MIDPOINT_WALK) serves both routines; it is expanded
// once per major axis and minor direction, the solid walk once per WriteMode
// as well, so that its loop tests nothing per pixel but the decision value
// (the dotted walk writes through a routine of the WriteMode). It starts at the
// end with the smaller major coordinate, so a line and its reverse set the
// same pixels. While it runs:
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

// Offsets into walk_variants, added up: the kind (WALK_SOLID, WALK_SOLID +
// WALK_XOR in XOR mode, or WALK_DOTTED) + WALK_Y_MAJOR + WALK_BACKWARD, each
// when it applies. Only the solid walks have a variant per WriteMode; the
// dotted ones write through dotted_put.
        .equ WALK_SOLID, 0
        .equ WALK_XOR, 8
        .equ WALK_DOTTED, 16
        .equ WALK_Y_MAJOR, 4
        .equ WALK_BACKWARD, 2

// ---- pixel writes --------------------------------------------------------
        .macro PUT_SOLID_OR
        or es:[di], al
        .endm
        .macro PUT_SOLID_XOR
        xor es:[di], al
        .endm
// Dotted: the pixel is written only when the pattern's phase is on (an off
// phase would combine 0, which changes nothing); then the phase advances.
        .macro PUT_DOTTED
        test ah, 1
        jz 4f
        call [dotted_put]
4:      ror ah, 1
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
        .macro MIDPOINT_WALK major, minor, put
        \put
        jcxz 9f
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

// ---- screen_line ---------------------------------------------------------
// Solid line from (AX, BX) to (CX, DX) in screen coordinates, by the
// WriteMode.
// Precondition: every point on the screen; a horizontal line comes with
// AX <= CX, a vertical one with BX < DX.
// In: AX = x1, BX = y1, CX = x2, DX = y2; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl screen_line
screen_line:
        mov di, bx
        shl di, 1
        mov di, row_table[di]       // DI = the row of (x1, y1)
        cmp bx, dx
        jne 1f
        mov dx, cx                  // horizontal, a single point included
        mov cx, ax
        shr ax, 3
        add di, ax
        mov bl, [gs_writeMode]      // the mode byte is its own rule
        xor bh, bh
        shl bx, 1
        jmp row_span_table[bx]
1:      cmp ax, cx
        jne 2f
        mov cx, dx                  // vertical
        sub cx, bx
        inc cx                      // rows
        mov bx, ax
        shr ax, 3
        add di, ax
        and bx, 7
        mov ah, [bit_mask + bx]
        mov al, [gs_writeMode]
        jmp column_by_bank
2:      mov si, WALK_SOLID
        cmp byte ptr [gs_writeMode], WRITE_MODE_XOR
        jne 3f
        mov si, WALK_SOLID + WALK_XOR
3:      jmp walk_line

// ---- screen_dotted_line --------------------------------------------------
// Dotted line (two pixels on, two off, from the walk's starting end) from
// (AX, BX) to (CX, DX) in screen coordinates, by the WriteMode. Every kind
// of line takes the walk, in either order.
// Precondition: every point on the screen.
// In: AX = x1, BX = y1, CX = x2, DX = y2; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl screen_dotted_line
screen_dotted_line:
        mov si, offset dotted_or
        cmp byte ptr [gs_writeMode], WRITE_MODE_XOR
        jne 1f
        mov si, offset dotted_xor
1:      mov [dotted_put], si
        mov si, WALK_DOTTED
        jmp walk_line

// ---- walk_line -----------------------------------------------------------
// Sets up the midpoint walk from (AX, BX) to (CX, DX) and enters the variant
// of its kind, axis and minor direction.
// Precondition: every point on the screen; for a dotted walk dotted_put set.
// In: AX = x1, BX = y1, CX = x2, DX = y2; SI = the kind (WALK_SOLID,
//     WALK_SOLID + WALK_XOR or WALK_DOTTED); ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
walk_line:
        push bp
        mov bp, si                  // BP = index into walk_variants
        mov si, cx
        sub si, ax
        jns 2f
        neg si                      // SI = adx
2:      mov di, dx
        sub di, bx
        jns 3f
        neg di                      // DI = ady
3:      cmp si, di
        jl 6f
        cmp ax, cx                  // x-major: from the smaller x
        jle 4f
        xchg ax, cx
        xchg bx, dx
4:      cmp bx, dx
        jle 9f
        add bp, WALK_BACKWARD       // y decreases
        jmp 9f
6:      cmp bx, dx                  // y-major: from the smaller y
        jle 7f
        xchg ax, cx
        xchg bx, dx
7:      cmp ax, cx
        jle 8f
        add bp, WALK_BACKWARD       // x decreases
8:      add bp, WALK_Y_MAJOR
        xchg si, di
9:      // SI = major extent, DI = minor extent, (AX, BX) = the start pixel
        mov cx, si                  // pixels after the first
        mov si, di
        shl si, 1                   // 2 minor
        mov dx, si
        sub dx, cx                  // d = 2 minor - major
        PIXEL_ADDRESS ax, bx, bx
        mov bx, ax
        and bx, 7
        mov al, [bit_mask + bx]
        mov bx, si                  // stay increment 2 minor
        sub si, cx
        sub si, cx                  // step increment 2 (minor - major)
        mov ah, DOT_PATTERN_BITS
        mov bp, ds:[walk_variants + bp]
        mov [walk_entry], bp
        pop bp
        jmp [walk_entry]

// ---- the walk's variants -------------------------------------------------
// In: DI, AL, AH, CX, DX, BX, SI as the walk takes them (file header).
// Out: nothing. Clobbers: AL, AH, CX, DX, DI.
        .macro WALK_QUARTERS put
\put\()_x_down:  MIDPOINT_WALK STEP_RIGHT, STEP_DOWN, \put
\put\()_x_up:    MIDPOINT_WALK STEP_RIGHT, STEP_UP, \put
\put\()_y_right: MIDPOINT_WALK STEP_DOWN, STEP_RIGHT, \put
\put\()_y_left:  MIDPOINT_WALK STEP_DOWN, STEP_LEFT, \put
        .endm
        WALK_QUARTERS PUT_SOLID_OR
        WALK_QUARTERS PUT_SOLID_XOR
        WALK_QUARTERS PUT_DOTTED

// ---- dotted_or, dotted_xor -----------------------------------------------
// The dotted walk's write by the WriteMode, through dotted_put.
// In: DI = offset, AL = bit; ES = 0xB800. Out: nothing. Clobbers: nothing.
dotted_or:
        or es:[di], al
        ret
dotted_xor:
        xor es:[di], al
        ret

        .section .rodata
        .macro WALK_ADDRESSES put
        .word \put\()_x_down, \put\()_x_up, \put\()_y_right, \put\()_y_left
        .endm
walk_variants:
        WALK_ADDRESSES PUT_SOLID_OR
        WALK_ADDRESSES PUT_SOLID_XOR
        WALK_ADDRESSES PUT_DOTTED

        .data
// Entry address of the chosen variant and the dotted walk's write (the
// driver is not reentrant).
walk_entry: .word 0
dotted_put: .word 0
