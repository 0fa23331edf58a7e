// Words of host memory: a word at offset 0xFFFF is the last byte of its
// segment and the first one, as two byte accesses see it (one word access
// there is a fault on the 80286 and later).
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"

        .text
// ---- store_far_word -----------------------------------------------------------------
// Near. In: ES:DI = the word's address, AX = the value. Clobbers: flags.
        .globl store_far_word
store_far_word:
        cmp di, 0xFFFF
        je 1f
        mov es:[di], ax
        ret
1:      mov es:[di], al
        mov es:[0], ah
        ret

// ---- load_far_word ------------------------------------------------------------------
// Near. In: ES:SI = the word's address. Out: AX = the word. Clobbers: flags.
        .globl load_far_word
load_far_word:
        cmp si, 0xFFFF
        je 1f
        mov ax, es:[si]
        ret
1:      mov al, es:[si]
        mov ah, es:[0]
        ret

// ---- store_far_word_at ----------------------------------------------------------------
// Near. In: ES:DI = a block in host memory, BX = offset of the word in it
// (the sum wraps inside the segment), AX = the value. Clobbers: flags.
        .globl store_far_word_at
store_far_word_at:
        push di
        add di, bx
        call store_far_word
        pop di
        ret
