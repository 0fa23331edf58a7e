// The arrow cursor on the screen: drawn by masked replace with the covered
// bytes saved, and later put back exactly from that save.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .section .rodata.cursor_planes, "a"
#include "cursor_planes.inc"

        .section .data.cursor_bitmap, "aw"
        .balign 2
// The screen bytes under the arrow, from one draw to the next. The frame
// buffer's segment is fixed, so the address is its offset alone.
        .globl saveUnder
saveUnder:
saveUnder_address:      .word 0
saveUnder_bytesPerRow:  .byte 0
saveUnder_rowCount:     .byte 0         // 0: nothing to put back
saveUnder_bytes:        .space 32, 0

        .text
// ---- draw_cursor_bitmap -----------------------------------------------------------
// Near. In: BX = rows, CX = x, DX = y of the arrow's tip on the screen,
// ES = 0xB800. Precondition (the cursor room keeps the arrow on the screen):
// 1 <= rows <= 15, x <= 632, rows <= 400 - y.
// A covered byte becomes (byte AND and-plane) OR or-plane; the bytes are
// saved first: one per row when x is a byte's first pixel, else two, both
// planes shifted into a 16-bit pattern over the pair.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
        .globl draw_cursor_bitmap
draw_cursor_bitmap:
        call pixel_address
        mov saveUnder_address, di
        mov saveUnder_rowCount, bl
        and cx, 7                       // CX = s
        jnz 2f
        mov byte ptr saveUnder_bytesPerRow, 1
        mov cx, bx
        xor si, si
1:      mov al, es:[di]
        mov saveUnder_bytes[si], al
        and al, cursor_and_mask[si]
        or al, cursor_or_mask[si]
        mov es:[di], al
        ROW_DOWN di
        inc si
        loop 1b
        ret
2:      mov byte ptr saveUnder_bytesPerRow, 2
        neg cl
        add cl, 8                       // CL = 8 - s
        mov ch, bl                      // CH = rows left
        push bp
        mov bp, 0x00FF                  // BP = ~(0xFF00 >> s): the pixels beside the arrow
        shl bp, cl
        not bp
        xor si, si
        mov bx, offset saveUnder_bytes
3:      mov ah, es:[di]
        mov al, es:[di + 1]
        mov [bx], ah
        mov [bx + 1], al
        add bx, 2
        mov dl, cursor_and_mask[si]
        xor dh, dh
        shl dx, cl
        or dx, bp
        and ax, dx
        mov dl, cursor_or_mask[si]
        xor dh, dh
        shl dx, cl
        or ax, dx
        mov es:[di], ah
        mov es:[di + 1], al
        ROW_DOWN di
        inc si
        dec ch
        jnz 3b
        pop bp
        ret

// ---- restore_under_cursor ---------------------------------------------------------
// Near. In: ES = 0xB800. Puts back the bytes of the last draw (none when its
// record is empty). Clobbers: AX, CX, SI, DI, flags.
        .globl restore_under_cursor
restore_under_cursor:
        mov di, saveUnder_address
        mov si, offset saveUnder_bytes
        mov cl, saveUnder_rowCount
        xor ch, ch
        jcxz 3f
1:      lodsb
        mov es:[di], al
        cmp byte ptr saveUnder_bytesPerRow, 2
        jne 2f
        lodsb
        mov es:[di + 1], al
2:      ROW_DOWN di
        loop 1b
3:      ret
