// Text: the textCopyBuffer, where zero-terminated strings become
// length-prefixed ones, and the copy that fills it.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

#define MAX_TEXT_LENGTH 255

        .data
// A length byte and up to 255 codes; bytes past the length keep what earlier
// copies left.
        .globl textCopyBuffer
textCopyBuffer:
        .fill MAX_TEXT_LENGTH + 1, 1, 0

        .text

// ---- copy_to_text_buffer --------------------------------------------------------
// Copies the codes of the zero-terminated string at ES:SI into the
// textCopyBuffer behind their count. The scan stops at the first zero byte
// or after maxLength + 1 bytes (at most 255); a negative maxLength scans
// nothing.
// In:  AX = maxLength (signed), ES:SI = the string, DS = the driver's segment.
// Out: the textCopyBuffer; DS:SI = the copy (the textCopyBuffer).
// Clobbers: AX, CX, SI, DI, flags.
        .globl copy_to_text_buffer
copy_to_text_buffer:
        xor cx, cx
        test ax, ax
        js 2f
        mov cx, MAX_TEXT_LENGTH
        cmp ax, MAX_TEXT_LENGTH - 1
        jge 2f
        mov cx, ax
        inc cx                          // the scan limit
2:      mov di, offset textCopyBuffer + 1
        jcxz 4f
3:      mov al, es:[si]
        test al, al
        jz 4f
        mov [di], al
        inc si
        inc di
        loop 3b
4:      mov ax, di
        sub ax, offset textCopyBuffer + 1
        mov [textCopyBuffer], al
        test al, al
        jnz 5f
        // An empty copy must not read as the stroke text's marker call (length
        // 0 followed by 0xFF) through a code left by an earlier copy.
        mov byte ptr [textCopyBuffer + 1], 0
5:      mov si, offset textCopyBuffer
        ret
