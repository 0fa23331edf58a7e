// Raster: rows of a one-bit bitmap in host memory, drawn downwards by the
// WriteMode.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text

// The rows of one WriteMode. BX = first row's byte, BP = rows, DL = bytes
// per row (at most 80), CL = x mod 8, DS:SI = the source.
.macro BLIT_ROWS op
        test cl, cl
        jnz 3f
2:      mov di, bx                      // byte-aligned: one source byte a byte
        mov ch, dl
4:      lodsb
        \op es:[di], al
        inc di
        dec ch
        jnz 4b
        ROW_DOWN bx
        dec bp
        jnz 2b
        jmp 7f
3:      mov di, bx                      // shifted: AH carries the last byte
        mov ch, dl
        xor ah, ah
5:      lodsb
        mov dh, al
        shr ax, cl
        \op es:[di], al
        inc di
        mov ah, dh
        dec ch
        jnz 5b
        xor al, al
        shr ax, cl
        \op es:[di], al                 // the last byte's low bits
        ROW_DOWN bx
        dec bp
        jnz 3b
7:
.endm

// ---- blit_bits ----------------------------------------------------------------
// Draws AX rows of BX bytes from DS:SI with the top-left pixel at (CX, DX),
// by the WriteMode. Source rows follow each other without a gap; when x is
// not a multiple of 8 a row covers BX + 1 screen bytes.
// In:  DS:SI = first source byte, CX = screen x, DX = screen y, AX = rows,
//      BX = bytes per row, ES = 0xB800. The WriteMode is read through CS.
// Out: nothing.
// Clobbers: AX, BX, CX, DX, SI, DI, flags. Keeps BP, DS, ES.
// Callers keep the bitmap on the screen; one with a byte off the screen, or
// with 0 rows or bytes, is dropped whole.
        .globl blit_bits
blit_bits:
        test ax, ax
        jz 9f
        test bx, bx
        jz 9f
        cmp cx, MAX_X
        ja 9f
        cmp dx, MAX_Y
        ja 9f
        mov di, SCREEN_ROWS
        sub di, dx
        cmp ax, di
        ja 9f
        push bp
        mov bp, ax                      // rows
        mov di, cx
        and di, 7
        cmp di, 1
        cmc                             // CF: x is not a multiple of 8
        mov di, bx
        adc di, 0                       // screen bytes a row covers
        jz 8f
        mov ax, cx
        shr ax, 3
        neg ax
        add ax, ROW_BYTES               // bytes from x div 8 to the row's end
        cmp di, ax
        ja 8f
        call pixel_address
        mov dx, bx                      // bytes per row, at most 80 here
        mov bx, di                      // the first row's byte of x
        and cl, 7
        cmp byte ptr cs:gs_writeMode, WRITE_MODE_OR
        jne 1f
        BLIT_ROWS or
        jmp 8f
1:      BLIT_ROWS xor
8:      pop bp
9:      ret
