// DOS services of T3100DEM: files, text on standard output, leaving.
// Every routine is near, keeps BX, CX, SI, DI, BP, DS and ES unless its
// contract says otherwise, and reports a DOS failure by the carry flag.
        .code16
        .arch i286
        .intel_syntax noprefix

        .text

// ---- open_file ------------------------------------------------------------
// In:  DS:DX the zero-terminated name.  Out: AX the handle; CF set on failure.
        .globl open_file
open_file:
        mov ax, 0x3D00                  // open for reading
        int 0x21
        ret

// ---- create_file ----------------------------------------------------------
// In:  DS:DX the zero-terminated name.  Out: AX the handle; CF set on failure.
        .globl create_file
create_file:
        push cx
        xor cx, cx                      // plain attributes
        mov ah, 0x3C
        int 0x21
        pop cx
        ret

// ---- read_exact -----------------------------------------------------------
// In:  BX handle, CX bytes, DS:DX buffer.  Out: CF set unless all CX bytes
// were read.  Clobbers AX.
        .globl read_exact
read_exact:
        mov ah, 0x3F
        jmp transfer_exact

// ---- write_exact ----------------------------------------------------------
// In:  BX handle, CX bytes, DS:DX buffer.  Out: CF set unless all CX bytes
// were written.  Clobbers AX.
        .globl write_exact
write_exact:
        mov ah, 0x40
        // fall through
// In: AH the function (3Fh or 40h), BX, CX, DS:DX as above.
transfer_exact:
        jcxz 1f                         // DOS would take 0 bytes as truncate
        int 0x21
        jc 2f
        cmp ax, cx
        jne 3f
1:      clc
2:      ret
3:      stc
        ret

// ---- close_file -----------------------------------------------------------
// In:  BX handle.  Clobbers AX.
        .globl close_file
close_file:
        mov ah, 0x3E
        int 0x21
        ret

// ---- print ----------------------------------------------------------------
// In:  DS:DX a "$"-terminated text.  Clobbers AX.
        .globl print
print:
        mov ah, 0x09
        int 0x21
        ret

// ---- print_asciz ----------------------------------------------------------
// In:  DS:SI a zero-terminated text, written to standard output.
// Clobbers AX, DL, SI.
        .globl print_asciz
print_asciz:
        lodsb
        test al, al
        jz 1f
        mov dl, al
        mov ah, 0x02
        int 0x21
        jmp print_asciz
1:      ret

// ---- exit_program ----------------------------------------------------------------
// In:  AL the exit status.  Does not return.
        .globl exit_program
exit_program:
        mov ah, 0x4C
        int 0x21
