// T3100DEM's check of each call of a call list before it is made: the
// record's word count must be its operation's, and the segment word of every
// far-pointer argument must be marked as the host data block's segment, so
// that a pointer can aim at nothing but that block. Both come from the one
// entry list: each slot's argument kinds (P a far pointer of two words,
// segment first; every other kind one word) and its name for the message.
        .code16
        .arch i286
        .intel_syntax noprefix

        .set EXIT_FILE, 2
        .set KIND_FAR_POINTER, 0x50     // "P"

        .text
// ---- check_call -------------------------------------------------------------
// In: record_slot (below the slot count), record_words, record_segment_mask,
// calls_played.  Returns when the call may be made; otherwise prints
// "call N (NAME): REASON" and leaves the program with status 2.
// Clobbers AX, CX, DX, SI.
        .globl check_call
check_call:
        push bx
        mov bl, [record_slot]
        xor bh, bh
        shl bx, 1
        mov si, [slot_texts + bx]       // the kinds, then the name
        pop bx
        xor cx, cx                      // CX: words so far, DX: their segment words
        xor dx, dx
1:      lodsb
        test al, al
        jz 3f
        inc cx
        cmp al, KIND_FAR_POINTER
        jne 1b
        mov ax, 1
        dec cx
        shl ax, cl
        or dx, ax
        add cx, 2
        jmp 1b
3:      cmp cl, [record_words]
        jne wrong_word_count
        mov ax, [record_segment_mask]
        and ax, dx
        cmp ax, dx
        jne pointer_outside
        ret
wrong_word_count:
        push cx
        call refuse_call
        mov dx, offset gives_text
        call print
        xor ax, ax
        mov al, [record_words]
        call print_decimal
        mov dx, offset takes_text
        call print
        pop ax
        call print_decimal
        mov dx, offset words_text
        call print
        jmp refused
pointer_outside:
        call refuse_call
        mov dx, offset pointer_outside_text
        call print
refused:
        mov dx, offset call_line_end
        call print
        mov al, EXIT_FILE
        jmp leave_program

// ---- refuse_call --------------------------------------------------------------
// In: SI the operation's name.  Prints "T3100DEM: call N (NAME): ".
// Clobbers AX, BX, CX, DX, SI.
refuse_call:
        mov dx, offset call_text
        call print
        push si
        mov ax, [calls_played]
        call print_decimal
        mov dx, offset name_open_text
        call print
        pop si
        call print_asciz
        mov dx, offset name_close_text
        jmp print

        .section .rodata
// Each slot's argument kinds and name, both zero-terminated.
#define T3100_ENTRY(slot, name, words, kinds, result, ...) slot_text_##slot: .asciz kinds, #name
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY
        .p2align 1
slot_texts:
#define T3100_ENTRY(slot, name, words, kinds, result, ...) .word slot_text_##slot
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY
call_text:      .ascii "T3100DEM: call $"
name_open_text: .ascii " ($"
name_close_text: .ascii "): $"
gives_text:     .ascii "the list gives $"
takes_text:     .ascii ", the operation takes $"
words_text:     .ascii " words$"
pointer_outside_text: .ascii "a far pointer outside the host data block$"
call_line_end:  .ascii "\r\n$"
