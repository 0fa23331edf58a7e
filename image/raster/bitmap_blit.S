// Raster: rows of a one-bit bitmap in host memory, drawn downwards by the
// WriteMode.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text

// The rows of one WriteMode. BX = first row's byte, BP = rows, DL = bytes
// per row (at most 80), CL = x mod 8, CH = 1 when the source may be read a
// word at a time, DS:SI = the source. The rare cases of a row stand before
// its loop, so that a row of whole steps takes no jump but the loops'.
.macro BLIT_ROWS op
        test cl, cl
        jnz 3f
        test ch, ch
        jnz .Lwords\@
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
.Lwords\@:
        mov dh, dl                      // byte-aligned, by words: four a step
        shr dh, 3                       // DH = steps
        jmp .Lword_row\@
.Lword_tail\@:                          // the row's last bytes mod 8
        mov ch, dl
        and ch, 7
        shr ch, 1
        jz .Lword_odd\@
.Lword_single\@:
        lodsw
        \op es:[di], ax
        inc di
        inc di
        dec ch
        jnz .Lword_single\@
.Lword_odd\@:
        test dl, 1
        jz .Lword_row_end\@
        lodsb
        \op es:[di], al
        jmp .Lword_row_end\@
.Lword_row\@:
        mov di, bx
        mov ch, dh
        test ch, ch
        jz .Lword_rest\@
.Lword_step\@:
        .irp k, 0, 2, 4, 6
        lodsw
        \op es:[di + \k], ax
        .endr
        add di, 8
        dec ch
        jnz .Lword_step\@
.Lword_rest\@:
        test dl, 7
        jnz .Lword_tail\@
.Lword_row_end\@:
        ROW_DOWN bx
        dec bp
        jnz .Lword_row\@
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

// ---- source_by_words ------------------------------------------------------------
// Whether the bitmap may be read a word at a time with the bytes it gives
// byte by byte: its segment lies wholly apart from the frame buffer (so no
// byte drawn is read afterwards) and its rows from SI do not wrap round the
// segment's end.
// In:  DS:SI = the bitmap, BP = rows, DX = bytes per row (at most 80).
// Out: CH = 1 when it may, else 0. Clobbers: AX, flags.
source_by_words:
        xor ch, ch
        mov ax, ds
        cmp ax, FRAME_BUFFER_SEGMENT - 0x0FFF   // its 64 KB end below 0xB8000
        jb 1f
        cmp ax, FRAME_BUFFER_SEGMENT + 0x0800   // its start past 0xBFFFF
        jb 9f
1:      mov ax, dx
        push dx
        mul bp                          // rows x bytes, at most 400 x 80
        pop dx
        add ax, si
        jnc 2f
        jnz 9f                          // past the segment's last byte
2:      inc ch
9:      ret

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
        call source_by_words            // CH
        mov bx, di                      // the first row's byte of x
        and cl, 7
        cmp byte ptr cs:gs_writeMode, WRITE_MODE_OR
        jne 1f
        BLIT_ROWS or
        jmp 8f
1:      BLIT_ROWS xor
8:      pop bp
9:      ret
