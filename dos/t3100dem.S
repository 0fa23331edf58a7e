// T3100DEM.EXE: a DOS host for T3100.DRV. It loads the driver that lies
// beside it as an overlay (DOS 4B03h), makes LoadEntry's quiet handshake
// (loaderMagic 0xA55A) and plays a call list written by
// `t3100 run SCRIPT --calls FILE`:
//
//   T3100DEM                  plays DEMO.T3C from its own folder, waits for a
//                             key, then closes the display
//   T3100DEM CALLS            plays CALLS, waits for a key, closes the display
//   T3100DEM CALLS RESULTS    plays CALLS and writes RESULTS: LoadEntry's AX,
//                             every call's AX, DX and out-words, then the
//                             32 KB at B800:0000
//
// Exit status: 0 done, 1 bad command line (the results file the call list
// itself among them), 2 a file that cannot be read or written or is not a
// call list, or a call the list gives wrongly (driver_check.S, call_check.S),
// 3 no memory, no driver, or a call that broke the calling convention. Every
// exit after the list opened the display closes it first.
//
// Memory: the driver in a 64 KB block of its own, the host data block (64 KB,
// laid out as the tool lays it: handshake at 0, the out-pointer targets at
// 10h-1Dh, each call's data from 100h) after it, and a 64 KB stack segment.
// The calls take turns between the program's own stack and the stack
// segment with SP a few bytes above its start, where the argument list
// wraps at offset 0xFFFF: call i of n words pushes its words with SP at
// 2 * (i mod (n + 2) - 1), i mod (n + 2) = 0 meaning the own stack; so n + 2
// calls of n words in a row run once at each placement, and the far pointer
// whose segment is word k lies across the wrap at i mod (n + 2) = k + 2.
// LoadEntry's pointer always lies across it.
        .code16
        .arch i286
        .intel_syntax noprefix

#define T3100_ENTRY(slot, name, words, kinds, result, ...) .set slot_##name, slot; .set slot_count, slot + 1
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY

        .set DRIVER_PARAGRAPHS, 0x1000
        .set HOST_PARAGRAPHS, 0x1000
        .set STACK_PARAGRAPHS, 0x1000
        .set HANDSHAKE, 0x0000
        .set OUT_WORDS, 0x0010          // targets of the out-pointers
        .set OUT_BYTES, 14
        .set CALL_DATA, 0x0100
        .set CALL_DATA_CAPACITY, 0xFF00
        .set QUIET_MAGIC, 0xA55A
        .set MAX_WORDS, 16
        .set UNWRITTEN, 0xEE            // fills the out-words before each call
        .set FLAG_DIRECTION, 0x0400
        .set VIDEO_SEGMENT, 0xB800
        .set VIDEO_BYTES, 0x8000
        .set LIST_VERSION, 1
        .set LIST_MAGIC_LOW, 0x3354     // "T3"
        .set LIST_MAGIC_HIGH, 0x4C43    // "CL"
        .set PATH_BYTES, 128
        .set CHAR_TAB, 0x09
        .set CHAR_CR, 0x0D
        .set CHAR_BLANK, 0x20
        .set CHAR_COLON, 0x3A
        .set CHAR_BACKSLASH, 0x5C
        .set ASKS_FOR_HELP, 0x3F2F      // "/?"

        .set EXIT_USAGE, 1
        .set EXIT_FILE, 2
        .set EXIT_DRIVER, 3

        .section .text.start, "ax"
        .globl start
// ---- start ----------------------------------------------------------------
// Entered by DOS with DS = ES = the PSP, SS:SP ours from the header.
start:
        mov ax, cs
        mov ds, ax
        cld
        mov dx, es                      // DOS leaves the extra memory as it was
        mov es, ax
        mov di, offset bss_start
        mov cx, offset bss_end
        sub cx, di
        xor al, al
        rep stosb
        mov [psp_seg], dx
        call find_program_folder
        call parse_command_line
        call load_driver
        call open_call_list
        call open_results
        call clear_frame_buffer
        call play_calls
        cmp byte ptr [results_name], 0
        jne finish_results
        xor ax, ax                      // wait for a key
        int 0x16
        mov al, slot_CloseDisplay
        call call_slot_without_words
        xor al, al
        jmp exit_program
finish_results:
        call write_frame_buffer
        xor al, al
        // fall through

// ---- leave_program -------------------------------------------------------------
// In: AL the exit status.  Closes the display when the call list opened it
// and did not close it, then leaves.  Does not return.
        .globl leave_program
leave_program:
        push cs
        pop ds
        cmp byte ptr [display_open], 0
        je 1f
        mov byte ptr [display_open], 0
        push ax
        mov al, slot_CloseDisplay
        call call_slot_without_words
        pop ax
1:      jmp exit_program

        .text
// ---- find_program_folder ----------------------------------------------------
// Copies the folder of this program (from the path DOS leaves after the
// environment) into driver_path and demo_path, then appends the names of the
// driver and of the demo's call list. Without a path, both stay bare names.
// Clobbers AX, CX, SI, DI, ES.
find_program_folder:
        mov di, offset driver_path
        mov bx, di                      // where the names go: after the last \ or :
        mov es, [psp_seg]
        mov ax, es:[0x2C]               // the environment's segment
        test ax, ax
        jz folder_found
        mov es, ax
        xor si, si
1:      cmp byte ptr es:[si], 0         // the environment ends with an empty string
        je 3f
2:      inc si
        cmp byte ptr es:[si - 1], 0
        jne 2b
        cmp si, 0x7F00
        jb 1b
        jmp folder_found
3:      add si, 3                       // the empty string, the count word
4:      mov al, es:[si]
        test al, al
        jz folder_found
        mov [di], al
        inc si
        inc di
        cmp al, CHAR_BACKSLASH
        je 5f
        cmp al, CHAR_COLON
        jne 6f
5:      mov bx, di
6:      cmp di, offset driver_path + PATH_BYTES - 16
        jb 4b
folder_found:
        push ds
        pop es
        mov cx, bx                      // the folder, copied to demo_path
        sub cx, offset driver_path
        mov si, offset driver_path
        mov di, offset demo_path
        rep movsb
        mov si, offset demo_list_name
        call copy_asciz
        mov di, bx
        mov si, offset driver_name
        jmp copy_asciz

// ---- copy_asciz -------------------------------------------------------------
// In: DS:SI a zero-terminated text, ES:DI its destination.  Copies the NUL
// too.  Out: DI past the NUL.  Clobbers AL, SI.
copy_asciz:
        lodsb
        stosb
        test al, al
        jnz copy_asciz
        ret

// ---- parse_command_line -------------------------------------------------------
// Takes up to two words from the command tail into calls_name and
// results_name; none means the demo's call list. "/?" or a third word
// prints the usage and leaves with status 1.
// Clobbers AX, BX, CX, SI, DI, ES.
parse_command_line:
        push ds
        pop es
        mov di, offset calls_name
        call next_word
        jc no_words
        mov di, offset results_name
        call next_word
        jc words_done
        mov di, offset extra_word
        call next_word
        jnc usage
words_done:
        cmp word ptr [calls_name], ASKS_FOR_HELP
        je usage
        ret
no_words:
        mov si, offset demo_path
        mov di, offset calls_name
        jmp copy_asciz
usage:
        mov dx, offset usage_text
        call print
        mov al, EXIT_USAGE
        jmp exit_program

// ---- next_word ----------------------------------------------------------------
// In: ES:DI a PATH_BYTES buffer.  Copies the next blank-separated word of the
// command tail there, zero-terminated.  Out: CF set when none is left.
// Clobbers AX, CX, SI, DI.
next_word:
        mov si, [tail_next]
        push ds
        mov ds, [psp_seg]
        xor cx, cx
        mov cl, ds:[0x80]               // the tail's length
        add cx, 0x81                    // its end
1:      cmp si, cx
        jae 4f
        mov al, [si]
        cmp al, CHAR_BLANK
        je 2f
        cmp al, CHAR_TAB
        jne 3f
2:      inc si
        jmp 1b
3:      mov ah, PATH_BYTES - 1
5:      cmp si, cx
        jae 6f
        mov al, [si]
        cmp al, CHAR_BLANK
        je 6f
        cmp al, CHAR_TAB
        je 6f
        cmp al, CHAR_CR
        je 6f
        stosb
        inc si
        dec ah
        jnz 5b
6:      mov byte ptr es:[di], 0
        pop ds
        mov [tail_next], si
        clc
        ret
4:      pop ds
        mov [tail_next], si
        stc
        ret

// ---- load_driver -------------------------------------------------------------
// Checks driver_path, takes the driver's block and the host data block,
// loads the driver as an overlay into the first, checks its DriverHeader and
// makes LoadEntry's handshake; leaves the EntryTable's far address in
// table_off:table_seg and LoadEntry's AX in load_ax.  Leaves the program on
// failure.  Clobbers AX, BX, CX, DX, SI, DI, ES.
load_driver:
        call check_driver_file
        mov bx, DRIVER_PARAGRAPHS
        mov ah, 0x48
        int 0x21
        jc no_memory
        mov [driver_seg], ax
        mov [overlay_block], ax         // load segment
        mov [overlay_block + 2], ax     // relocation factor
        mov bx, HOST_PARAGRAPHS
        mov ah, 0x48
        int 0x21
        jc no_memory
        mov [host_seg], ax
        mov bx, STACK_PARAGRAPHS
        mov ah, 0x48
        int 0x21
        jc no_memory
        mov [stack_seg], ax
        push ds
        pop es
        mov bx, offset overlay_block
        mov dx, offset driver_path
        mov ax, 0x4B03
        int 0x21
        jc cannot_load
        call check_driver_header
        mov es, [host_seg]
        xor di, di                      // a clean handshake block
        xor ax, ax
        mov cx, 5
        rep stosw
        mov word ptr es:[HANDSHAKE + 6], QUIET_MAGIC
        mov word ptr [far_target], 0
        mov ax, [driver_seg]
        mov [far_target + 2], ax
        push bp
        mov [own_sp], sp
        mov ax, [stack_seg]             // the pointer across the wrap: segment at 0,
        mov ss, ax                      // offset at 0FFFEh (no interrupt comes
        mov sp, 2                       // between these two)
        push es
        push HANDSHAKE
        call dword ptr [far_target]
        mov dx, cs                      // LoadEntry keeps DS, but the check costs nothing
        mov ds, dx
        mov ss, dx
        mov sp, [own_sp]
        pop bp
        mov [load_ax], ax
        mov es, [host_seg]
        call check_handshake
        mov ax, es:[HANDSHAKE + 2]
        mov [table_off], ax
        mov ax, es:[HANDSHAKE + 4]
        mov [table_seg], ax
        ret
no_memory:
        mov dx, offset no_memory_text
        call print
        mov al, EXIT_DRIVER
        jmp exit_program
cannot_load:
        mov dx, offset cannot_load_text
        call print
        mov si, offset driver_path
        call print_asciz
        mov dx, offset line_end
        call print
        mov al, EXIT_DRIVER
        jmp exit_program

// ---- open_call_list ----------------------------------------------------------
// Opens calls_name and reads its header into list_header; leaves
// calls_handle and calls_left.  Leaves the program on failure.
// Clobbers AX, BX, CX, DX, SI.
open_call_list:
        mov dx, offset calls_name
        call open_file
        jc cannot_open_list
        mov [calls_handle], ax
        mov bx, ax
        mov cx, 8
        mov dx, offset list_header
        call read_exact
        jc bad_list
        cmp word ptr [list_header], LIST_MAGIC_LOW
        jne bad_list
        cmp word ptr [list_header + 2], LIST_MAGIC_HIGH
        jne bad_list
        cmp word ptr [list_header + 4], LIST_VERSION
        jne bad_list
        mov ax, [list_header + 6]
        mov [calls_left], ax
        ret
cannot_open_list:
        mov dx, offset cannot_open_text
        mov si, offset calls_name
        jmp file_failure
bad_list:
        mov dx, offset bad_list_text
        mov si, offset calls_name
        // fall through
// In: DX the message, SI the file's name.
file_failure:
        call print
        call print_asciz
        mov dx, offset line_end
        call print
        mov al, EXIT_FILE
        jmp leave_program

// ---- open_results -----------------------------------------------------------
// Creates results_name (if one was given) and writes its header: "T3RS",
// the version, the number of calls, LoadEntry's AX.
// Clobbers AX, BX, CX, DX, SI.
open_results:
        cmp byte ptr [results_name], 0
        je no_results
        call refuse_results_as_list
        mov dx, offset results_name
        call create_file
        jc cannot_write
        mov [results_handle], ax
        mov ax, [calls_left]
        mov [results_header + 6], ax
        mov ax, [load_ax]
        mov [results_header + 8], ax
        mov cx, 10
        mov dx, offset results_header
        // fall through
// In: CX bytes at DS:DX go to the results file (DS need not be ours).
write_results:
        mov bx, cs:[results_handle]
        call write_exact
        jc cannot_write
no_results:
        ret
cannot_write:
        push cs
        pop ds
        mov dx, offset cannot_write_text
        mov si, offset results_name
        jmp file_failure

// ---- refuse_results_as_list ------------------------------------------------------
// Leaves the program with status 1 when results_name and calls_name are one
// file by their canonical DOS names (the results would replace the list).
// Clobbers AX, CX, SI, DI, ES.
refuse_results_as_list:
        push ds
        pop es
        mov si, offset calls_name
        mov di, offset canonical_calls
        mov ah, 0x60
        int 0x21
        jc 2f                           // no canonical name: nothing to compare
        mov si, offset results_name
        mov di, offset canonical_results
        mov ah, 0x60
        int 0x21
        jc 2f
        mov si, offset canonical_calls
        mov di, offset canonical_results
1:      lodsb
        scasb
        jne 2f
        test al, al
        jnz 1b
        mov dx, offset same_file_text
        mov si, offset results_name
        call print
        call print_asciz
        mov dx, offset line_end
        call print
        mov al, EXIT_USAGE
        jmp exit_program
2:      ret

// ---- play_calls -------------------------------------------------------------
// Plays every call of the list: reads its record, places its data in the
// host data block, pushes its words (those marked as the host segment get
// ours), far-calls its slot, checks the calling convention and writes what
// came back to the results file.  Clobbers AX, BX, CX, DX, SI, DI, ES.
play_calls:
        cmp word ptr [calls_left], 0
        jne 1f
        ret
1:      dec word ptr [calls_left]
        inc word ptr [calls_played]
        mov bx, [calls_handle]
        mov cx, 4
        mov dx, offset record_slot      // slot, word count, segment mask
        call read_exact
        jc bad_list
        cmp byte ptr [record_slot], slot_count
        jae bad_list
        cmp byte ptr [record_words], MAX_WORDS
        ja bad_list
        xor cx, cx
        mov cl, [record_words]
        shl cx, 1
        mov dx, offset record_word_values
        call read_exact
        jc bad_list
        call check_call
        mov cx, 2
        mov dx, offset record_data_bytes
        call read_exact
        jc bad_list
        mov cx, [record_data_bytes]
        cmp cx, CALL_DATA_CAPACITY
        ja bad_list
        mov dx, CALL_DATA
        mov ds, [host_seg]
        call read_exact
        push cs
        pop ds
        jc bad_list
        mov es, [host_seg]
        mov di, OUT_WORDS
        mov cx, OUT_BYTES
        mov al, UNWRITTEN
        rep stosb
        call call_record
        call note_display
        cmp byte ptr [results_name], 0
        je play_calls
        mov cx, 4                       // AX and DX
        mov dx, offset result_ax
        call write_results
        mov cx, OUT_BYTES
        mov dx, OUT_WORDS
        mov ds, [host_seg]
        call write_results
        push cs
        pop ds
        jmp play_calls

// ---- note_display ---------------------------------------------------------------
// In: record_slot, the call just made.  Notes whether the display is open:
// from an OpenDisplay until a CloseDisplay.  Clobbers AL.
note_display:
        mov al, [record_slot]
        cmp al, slot_OpenDisplay
        je 1f
        cmp al, slot_CloseDisplay
        jne 2f
        mov byte ptr [display_open], 0
        ret
1:      mov byte ptr [display_open], 1
2:      ret

// ---- call_record --------------------------------------------------------------
// Far-calls the slot of the record just read with its words, on the stack
// its turn gives (see the top of this file); leaves AX and DX in result_ax
// and result_dx.  Leaves the program when the call did not keep BX, CX, SI,
// DI, BP, DS and SP, or returned with DF set.
// Clobbers AX, BX, CX, DX, SI, DI, ES.
call_record:
        mov al, [record_slot]
        call aim_at_slot
        push bp
        mov [own_sp], sp
        mov ax, [calls_played]
        xor dx, dx
        xor cx, cx
        mov cl, [record_words]
        add cx, 2
        div cx                          // DX = i mod (n + 2)
        test dx, dx
        jz 4f
        dec dx
        shl dx, 1
        mov ax, [stack_seg]
        mov ss, ax                      // no interrupt comes between these two
        mov sp, dx
4:      mov [sp_before], sp
        mov si, offset record_word_values
        xor cx, cx
        mov cl, [record_words]
        mov dx, [record_segment_mask]
        jcxz 3f
1:      lodsw
        shr dx, 1
        jnc 2f
        mov ax, [host_seg]
2:      push ax
        loop 1b
3:      mov bx, 0x1B1B                  // the words a call must keep
        mov cx, 0x2C2C
        mov si, 0x3D3D
        mov di, 0x4E4E
        mov bp, 0x5F5F
        call dword ptr [far_target]
        mov cs:[result_ax], ax
        mov cs:[result_dx], dx
        mov dx, ds
        mov ax, cs
        mov ds, ax
        cmp sp, [sp_before]             // before anything uses the stack
        jne broke_convention
        cmp dx, ax
        jne broke_convention
        pushf
        pop ax
        test ax, FLAG_DIRECTION
        jnz broke_convention
        cmp bx, 0x1B1B
        jne broke_convention
        cmp cx, 0x2C2C
        jne broke_convention
        cmp si, 0x3D3D
        jne broke_convention
        cmp di, 0x4E4E
        jne broke_convention
        cmp bp, 0x5F5F
        jne broke_convention
        mov ax, cs                      // back onto our own stack
        mov ss, ax
        mov sp, [own_sp]
        pop bp
        ret
broke_convention:
        mov ax, cs                      // SP may be anywhere: take our own stack back
        mov ds, ax
        mov ss, ax
        mov sp, offset stack_top
        mov dx, offset broke_text
        call print
        mov ax, [calls_played]
        call print_decimal
        mov dx, offset line_end
        call print
        mov al, EXIT_DRIVER
        jmp leave_program

// ---- call_slot_without_words ---------------------------------------------------
// In: AL a slot whose operation takes no words.  Far-calls it.
// Clobbers AX, BX, DX, ES and what the driver may clobber.
call_slot_without_words:
        call aim_at_slot
        push bp
        call dword ptr [far_target]
        pop bp
        push cs
        pop ds
        ret

// ---- aim_at_slot ------------------------------------------------------------
// In: AL a slot.  Out: far_target the address its EntryTable word gives.
// Clobbers AX, BX, ES.
aim_at_slot:
        xor ah, ah
        mov bx, ax
        shl bx, 1
        add bx, [table_off]
        mov es, [table_seg]
        mov ax, es:[bx]
        mov [far_target], ax
        mov ax, es
        mov [far_target + 2], ax
        ret

// ---- clear_frame_buffer -------------------------------------------------------
// Zeroes the 32 KB at B800:0000, as setting mode 74h does, so that a BIOS
// without that mode (whose text screen lies there) starts from the same
// blank screen.  Clobbers AX, CX, DI, ES.
clear_frame_buffer:
        mov ax, VIDEO_SEGMENT
        mov es, ax
        xor di, di
        xor ax, ax
        mov cx, VIDEO_BYTES / 2
        rep stosw
        ret

// ---- write_frame_buffer -------------------------------------------------------
// Writes the 32 KB at B800:0000 to the results file and closes it.
// Clobbers AX, BX, CX, DX.
write_frame_buffer:
        mov cx, VIDEO_BYTES
        xor dx, dx
        mov ax, VIDEO_SEGMENT
        mov ds, ax
        call write_results
        push cs
        pop ds
        mov bx, [results_handle]
        jmp close_file

// ---- print_decimal --------------------------------------------------------------
// In: AX an unsigned number, printed in decimal.  Clobbers AX, BX, CX, DX.
        .globl print_decimal
print_decimal:
        mov bx, 10
        xor cx, cx
1:      xor dx, dx
        div bx                          // BX = 10: no quotient can overflow
        push dx
        inc cx
        test ax, ax
        jnz 1b
2:      pop dx
        add dl, '0'
        mov ah, 0x02
        int 0x21
        loop 2b
        ret

        .section .rodata
driver_name:    .asciz "T3100.DRV"
demo_list_name: .asciz "DEMO.T3C"
usage_text:
        .ascii "usage: T3100DEM [CALLS [RESULTS]]\r\n"
        .ascii "  Plays a call list (written by t3100 run SCRIPT --calls CALLS) on the\r\n"
        .ascii "  T3100.DRV beside this program. Without RESULTS it waits for a key and\r\n"
        .ascii "  closes the display; with RESULTS it writes what each call gave back\r\n"
        .ascii "  and the 32 KB of video memory there. Without CALLS it plays DEMO.T3C.\r\n$"
no_memory_text: .ascii "T3100DEM: not enough memory\r\n$"
cannot_load_text: .ascii "T3100DEM: cannot load $"
cannot_open_text: .ascii "T3100DEM: cannot open $"
bad_list_text:  .ascii "T3100DEM: not a call list, or cut short: $"
cannot_write_text: .ascii "T3100DEM: cannot write $"
same_file_text: .ascii "T3100DEM: the results file is the call list: $"
broke_text:     .ascii "T3100DEM: the driver broke the calling convention in call $"
line_end:       .ascii "\r\n$"

        .data
results_header: .ascii "T3RS"
                .word LIST_VERSION, 0, 0
tail_next:      .word 0x81

        .bss
        // Shared with driver_check.S and call_check.S.
        .globl driver_seg, driver_path, calls_played
        .globl record_slot, record_words, record_segment_mask
bss_start:
psp_seg:        .word 0
driver_seg:     .word 0
host_seg:       .word 0
stack_seg:      .word 0
overlay_block:  .word 0, 0
far_target:     .word 0, 0
table_off:      .word 0
table_seg:      .word 0
load_ax:        .word 0
calls_handle:   .word 0
results_handle: .word 0
calls_left:     .word 0
calls_played:   .word 0
sp_before:      .word 0
display_open:   .byte 0
own_sp:         .word 0
list_header:    .space 8
record_slot:    .byte 0
record_words:   .byte 0
record_segment_mask: .word 0
record_word_values: .space 2 * MAX_WORDS
record_data_bytes: .word 0
result_ax:      .word 0
result_dx:      .word 0
driver_path:    .space PATH_BYTES
demo_path:      .space PATH_BYTES
calls_name:     .space PATH_BYTES
results_name:   .space PATH_BYTES
extra_word:     .space PATH_BYTES
canonical_calls: .space PATH_BYTES
canonical_results: .space PATH_BYTES
bss_end:
