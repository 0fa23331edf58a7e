// The DOS memory services of the driver: request, release, and a block taken
// from the top end of the largest free block. Every call carries zero in the
// registers among BX, CX, DX, ES it does not use.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"

        .set UNGRANTABLE_REQUEST, 0xFF00        // more than DOS ever has free

        .text
// ---- request_block ----------------------------------------------------------------
// Near. In: BX = paragraphs. int 21h 48h. Out: CF clear and AX = the segment
// when granted; CF set, AX = the error code and BX = the largest free block
// (when memory is short) when refused. Clobbers: CX, DX, ES.
        .globl request_block
request_block:
        xor ax, ax
        mov es, ax
        mov ah, 0x48
        jmp 1f

// ---- release_block ----------------------------------------------------------------
// Near. In: AX = segment of the block. int 21h 49h; the outcome is not
// examined. Clobbers: AX, BX, CX, DX, ES, flags.
        .globl release_block
release_block:
        mov es, ax
        xor bx, bx
        mov ax, 0x4900
1:      xor cx, cx                      // both: CX and DX zero
        xor dx, dx
        int 0x21
        ret

// ---- allocate_high ----------------------------------------------------------------
// Near. In: SI = n paragraphs. A filler takes all of the largest free block
// but n + 1 paragraphs (the block and its DOS header), the block goes above
// the filler, and the filler goes back, so the memory below the block stays
// one free block. The filler is released on every path.
// Out: AX = the block's segment, or 0 with DX = the DOS error code.
// Clobbers: BX, CX, DI, ES, flags.
        .globl allocate_high
allocate_high:
        mov bx, UNGRANTABLE_REQUEST
        call request_block
        jc 1f
        push bx                         // granted after all: BX still says 0xFF00
        call release_block
        pop bx
1:      sub bx, si                      // largest - n - 2
        dec bx
        dec bx
        call request_block
        jc 3f
        mov di, ax                      // the filler
        mov bx, si
        call request_block
        sbb bx, bx                      // BX = 0xFFFF when refused
        push bx
        xchg ax, di                     // AX = the filler, DI = the block's outcome
        call release_block
        pop bx
        xchg ax, di
        test bx, bx
        jnz 3f
        ret
3:      mov dx, ax
        xor ax, ax
        ret
