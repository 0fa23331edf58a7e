// Cohen-Sutherland clipping of a world line against the window, in 16-bit
// world coordinates with 32-bit products, shared by the solid and dotted
// lines. The line's ends lie in clip_ends, x1 x2 y1 y2, so that one
// crossing routine serves both axes: the pair of an axis is two words, and
// the other axis's pair lies 4 bytes on.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

// Outcode bits: the sides of the window a point lies on.
        .equ OUT_LEFT, 1
        .equ OUT_RIGHT, 2
        .equ OUT_TOP, 4
        .equ OUT_BOTTOM, 8

// Within 16-bit lines every move puts end 1 on an edge of an axis it cannot
// leave again, so an end moves at most twice and the loop ends after four
// moves. Lines whose coordinates wrap around 16 bits could go on moving.
        .equ CLIP_MAX_MOVES, 4

        .data
// The line being clipped (world coordinates), its ends as the loop leaves them.
        .globl clip_ends, clip_x1, clip_x2, clip_y1, clip_y2
clip_ends:
clip_x1: .word 0
clip_x2: .word 0
clip_y1: .word 0
clip_y2: .word 0

        .text

// ---- outcode_of ----------------------------------------------------------
// Sides of the window (bounds included) on which world point (AX, BX) lies:
// at most one of bottom/top and one of right/left.
// In: AX = x, BX = y. Out: CL = outcode. Clobbers: nothing else.
outcode_of:
        mov cl, 0
        cmp bx, [gs_winYMax]
        jle 1f
        mov cl, OUT_BOTTOM
        jmp 2f
1:      cmp bx, [gs_winYMin]
        jge 2f
        mov cl, OUT_TOP
2:      cmp ax, [gs_winXMax]
        jle 3f
        or cl, OUT_RIGHT
        ret
3:      cmp ax, [gs_winXMin]
        jge 4f
        or cl, OUT_LEFT
4:      ret

// ---- clip_to_window ------------------------------------------------------
// Cuts the line in clip_ends to the window. Only end 1 is moved; when end 1
// is inside and end 2 is not, the ends are exchanged first, so the ends may
// come back exchanged.
// In: clip_ends. Out: CF = 1 when nothing of the line is left, else CF = 0
// and clip_ends cut to the window. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl clip_to_window
clip_to_window:
        push bp
        mov ax, [clip_x2]
        mov bx, [clip_y2]
        call outcode_of
        mov ch, cl                  // CH = c2: end 2 moves only by an exchange
        xor bp, bp                  // moves made
1:      mov ax, [clip_x1]
        mov bx, [clip_y1]
        call outcode_of             // CL = c1
        test cl, ch
        jnz 8f
        mov al, cl
        or al, ch
        jz 9f
        cmp bp, CLIP_MAX_MOVES
        je 8f
        inc bp
        test cl, cl
        jnz 2f
        mov ax, [clip_x1]           // end 1 inside: exchange the ends
        xchg ax, [clip_x2]
        mov [clip_x1], ax
        mov ax, [clip_y1]
        xchg ax, [clip_y2]
        mov [clip_y1], ax
        mov cl, ch
        mov ch, 0
2:      mov si, offset clip_x1      // a horizontal edge: x moves to it
        mov di, offset clip_y1
        test cl, OUT_BOTTOM
        jz 3f
        mov ax, [gs_winYMax]
        jmp 6f
3:      test cl, OUT_TOP
        jz 4f
        mov ax, [gs_winYMin]
        jmp 6f
4:      xchg si, di                 // a vertical edge: y moves to it
        test cl, OUT_RIGHT
        jz 5f
        mov ax, [gs_winXMax]
        jmp 6f
5:      mov ax, [gs_winXMin]
6:      call edge_crossing
        jmp 1b
8:      pop bp
        stc
        ret
9:      pop bp
        clc
        ret

// ---- edge_crossing -------------------------------------------------------
// Moves end 1 onto the edge b = AX of the line from (a1, b1) towards
// (a2, b2): a1 = a1 + (a2 - a1) * (edge - b1) / (b2 - b1), the quotient
// truncated toward zero and the sum kept to 16 bits; b1 = edge.
// Precondition: b1 and b2 lie on different sides of the edge, so b2 - b1 is
// not 0.
// In: SI = address of a1 (a2 follows), DI = address of b1 (b2 follows),
// AX = edge. Out: [SI], [DI] moved. Clobbers: AX, BX, DX.
edge_crossing:
        mov bx, ax
        xchg bx, [di]               // b1 = edge, BX = the old b1
        sub ax, bx                  // edge - b1
        neg bx
        add bx, [di + 2]            // b2 - b1
        mov dx, [si + 2]
        sub dx, [si]                // a2 - a1
        imul dx                     // DX:AX = (a2 - a1) * (edge - b1)
        call divide_truncated
        add [si], ax
        ret

// ---- divide_truncated ----------------------------------------------------
// Signed DX:AX / BX, the quotient truncated toward zero, its low 16 bits.
// Made of two unsigned divisions of 16 quotient bits each, so no quotient
// can overflow, whatever wrapped coordinates give.
// Precondition: BX is not 0; DX:AX is above -2^31.
// In: DX:AX = dividend, BX = divisor. Out: AX = quotient mod 2^16.
// Clobbers: BX, DX.
divide_truncated:
        push cx
        mov cx, dx
        xor cx, bx                  // bit 15: the quotient's sign
        test dx, dx
        jns 1f
        neg dx                      // DX:AX = -DX:AX
        neg ax
        sbb dx, 0
1:      test bx, bx
        jns 2f
        neg bx                      // 0x8000 stays, read unsigned: 32,768
2:      push ax
        mov ax, dx
        xor dx, dx
        div bx                      // the high quotient word; remainder in DX
        pop ax
        div bx                      // DX < BX, so the low word fits
        test cx, cx
        jns 3f
        neg ax
3:      pop cx
        ret
