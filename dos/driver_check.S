// T3100DEM's checks of its driver, so that nothing of a file that is not a
// display driver is loaded over memory it does not own or called:
//   before the load: the MZ header's sizes against the file, the load module
//     against the driver's block, the relocation table inside the header and
//     every relocation's word inside the load module;
//   after the load, before the first far call: the DriverHeader's shape (a
//     near jump into the load module, the DeviceName pointer and its text
//     inside it, a banner ending in CR LF "$");
//   after LoadEntry: reply code 13 and an EntryTable whose 52 entries lie
//     inside the load module.
// A failure prints its reason and leaves with status 3; nothing is called.
        .code16
        .arch i286
        .intel_syntax noprefix

        .set MZ_SIGNATURE, 0x5A4D       // "MZ"
        .set MZ_HEADER_BYTES, 28
        .set PAGE_BYTES, 512
        .set DRIVER_BLOCK_BYTES_HIGH, 1 // the driver's block: 64 KB
        .set RELOCATIONS_AT_ONCE, 64
        .set JUMP_NEAR, 0xE9
        .set NAME_PTR, 3                // the DriverHeader's DeviceName pointer
        .set BANNER, 7
        .set TEXT_SCAN_BYTES, 256       // how far a text's end is looked for
        .set ENTRY_COUNT, 52
        .set HANDSHAKE_REPLY, 13
        .set EXIT_DRIVER, 3
        .set CHAR_CR, 0x0D
        .set CHAR_LF, 0x0A
        .set CHAR_DOLLAR, 0x24

        .text
// ---- check_driver_file ---------------------------------------------------------
// In: driver_path.  Reads the MZ header and the relocation table of the
// driver file; leaves module_bytes (the load module's size, at most 64 KB).
// Leaves the program when the file is not a display driver.
// Clobbers AX, BX, CX, DX, SI, DI.
        .globl check_driver_file
check_driver_file:
        mov dx, offset driver_path
        call open_file
        jc cannot_read
        mov [driver_handle], ax
        mov bx, ax
        mov ax, 0x4202                  // the file's size: seek to its end
        xor cx, cx
        xor dx, dx
        int 0x21
        jc cannot_read
        mov [file_bytes], ax
        mov [file_bytes + 2], dx
        mov ax, 0x4200
        xor cx, cx
        xor dx, dx
        int 0x21
        jc cannot_read
        mov si, offset too_short_text
        mov cx, MZ_HEADER_BYTES
        mov dx, offset mz_header
        call read_exact
        jc refuse_driver
        mov si, offset no_signature_text
        cmp word ptr [mz_header], MZ_SIGNATURE
        jne refuse_driver
        // The image: (pages - 1) * 512 + the last page's bytes (0: a whole page).
        mov si, offset sizes_text
        mov ax, [mz_header + 4]
        sub ax, 1
        jc refuse_driver                // no pages
        mov dx, ax
        shl ax, 9
        shr dx, 7
        mov cx, [mz_header + 2]
        cmp cx, PAGE_BYTES
        jae refuse_driver
        test cx, cx
        jnz 1f
        mov cx, PAGE_BYTES
1:      add ax, cx
        adc dx, 0
        cmp dx, [file_bytes + 2]        // the image must lie in the file
        ja refuse_driver
        jb 2f
        cmp ax, [file_bytes]
        ja refuse_driver
2:      mov cx, [mz_header + 8]         // the header, in paragraphs
        mov bx, cx
        shl cx, 4
        shr bx, 12
        cmp bx, 0                       // at least the fixed fields
        jne 3f
        cmp cx, MZ_HEADER_BYTES
        jb refuse_driver
3:      sub ax, cx                      // DX:AX = the load module's bytes
        sbb dx, bx
        jc refuse_driver
        mov [header_bytes], cx
        mov [header_bytes + 2], bx
        mov si, offset too_large_text
        cmp dx, DRIVER_BLOCK_BYTES_HIGH
        ja refuse_driver
        jb 4f
        test ax, ax
        jnz refuse_driver
4:      mov si, offset sizes_text
        mov [module_bytes], ax
        mov [module_bytes + 2], dx
        test dx, dx
        jnz 5f
        cmp ax, BANNER + 3              // room for the DriverHeader's start
        jb refuse_driver
5:      call check_relocations
        mov bx, [driver_handle]
        jmp close_file

// ---- check_relocations -------------------------------------------------------------
// In: mz_header, header_bytes, module_bytes; the file open as driver_handle.
// Checks the relocation table lies inside the header and that each word it
// names lies inside the load module.  Leaves the program otherwise.
// Clobbers AX, BX, CX, DX, SI, DI.
check_relocations:
        mov cx, [mz_header + 6]         // the relocation count
        test cx, cx
        jnz 0f
        ret
0:
        mov si, offset table_outside_text
        mov ax, [mz_header + 0x18]      // the table's offset
        cmp ax, MZ_HEADER_BYTES
        jb refuse_driver
        mov bx, cx                      // DX:BX = offset + 4 * count
        xor dx, dx
        shl bx, 1
        rcl dx, 1
        shl bx, 1
        rcl dx, 1
        add bx, ax
        adc dx, 0
        cmp dx, [header_bytes + 2]
        ja refuse_driver
        jb 1f
        cmp bx, [header_bytes]
        ja refuse_driver
1:      mov dx, ax                      // seek to the table
        mov ax, 0x4200
        mov bx, [driver_handle]
        push cx
        xor cx, cx
        int 0x21
        pop cx
        jc cannot_read
        mov [relocations_left], cx
next_relocations:
        mov cx, [relocations_left]
        cmp cx, RELOCATIONS_AT_ONCE
        jbe 2f
        mov cx, RELOCATIONS_AT_ONCE
2:      sub [relocations_left], cx
        mov di, cx
        shl cx, 2
        mov dx, offset relocation_buffer
        mov bx, [driver_handle]
        mov si, offset sizes_text
        call read_exact
        jc refuse_driver
        mov si, offset relocation_buffer
3:      mov bx, [si]                    // the word at load segment + seg : off
        mov ax, [si + 2]
        mov cx, 2
        call within_load_module
        jc relocation_outside
        add si, 4
        dec di
        jnz 3b
        cmp word ptr [relocations_left], 0
        jne next_relocations
relocations_done:
        ret
relocation_outside:
        mov si, offset relocation_outside_text
        jmp refuse_driver

// ---- within_load_module ------------------------------------------------------------
// In: AX a segment relative to the load module's start, BX an offset, CX a
// byte count.  Out: CF clear when the CX bytes from AX:BX lie inside the
// load module.  Clobbers AX, BX, CX, DX.
within_load_module:
        mov dx, ax                      // DX:AX = AX * 16 + BX
        shl ax, 4
        shr dx, 12
        add ax, bx
        adc dx, 0
        add ax, cx
        adc dx, 0
        cmp dx, [module_bytes + 2]
        ja 1f
        jb 2f
        cmp ax, [module_bytes]
        ja 1f
2:      clc
        ret
1:      stc
        ret

// ---- within_driver -----------------------------------------------------------------
// In: AX a segment, BX an offset, CX a byte count.  Out: CF clear when the
// CX bytes at AX:BX lie inside the loaded driver's load module.
// Clobbers AX, BX, CX, DX.
within_driver:
        sub ax, [driver_seg]
        jb 1f                           // below the driver
        jmp within_load_module
1:      stc
        ret

// ---- check_driver_header --------------------------------------------------------------
// In: the driver loaded at driver_seg:0.  Checks the DriverHeader's shape.
// Leaves the program when it is not a DriverHeader.
// Clobbers AX, BX, CX, DX, SI, DI, ES.
        .globl check_driver_header
check_driver_header:
        mov es, [driver_seg]
        mov si, offset no_jump_text
        cmp byte ptr es:[0], JUMP_NEAR
        jne refuse_driver
        mov bx, es:[1]
        add bx, 3                       // the jump's target
        mov ax, es
        mov cx, 1
        call within_driver
        jc refuse_driver
        mov si, offset name_outside_text
        mov ax, es:[NAME_PTR + 2]       // relocated by the load
        mov bx, es:[NAME_PTR]
        push ax
        push bx
        mov cx, 1
        call within_driver
        pop di
        pop ax
        jc refuse_driver
        push es
        mov es, ax
        xor al, al                      // its NUL, inside the module too
        call scan_text
        mov ax, es
        pop es
        jne refuse_driver
        dec di
        mov bx, di
        mov cx, 1
        call within_driver
        jc refuse_driver
        mov si, offset no_banner_text
        mov di, BANNER
        mov al, CHAR_DOLLAR
        call scan_text
        jne refuse_driver
        cmp word ptr es:[di - 3], CHAR_LF << 8 | CHAR_CR
        jne refuse_driver
        mov bx, di
        dec bx
        mov ax, es
        mov cx, 1
        call within_driver
        jc refuse_driver
        ret

// ---- scan_text -----------------------------------------------------------------------
// In: ES:DI a text, AL the byte that ends it.  Out: ZF set and DI past that
// byte when it comes within TEXT_SCAN_BYTES.  Clobbers CX.
scan_text:
        mov cx, TEXT_SCAN_BYTES
        repne scasb
        ret

// ---- check_handshake -------------------------------------------------------------------
// In: ES the host data block, LoadEntry's answer at ES:0.  Checks the reply
// code and that the EntryTable and each of its entries lie inside the load
// module.  Leaves the program otherwise.  Clobbers AX, BX, CX, DX, SI, DI.
        .globl check_handshake
check_handshake:
        cmp word ptr es:[0], HANDSHAKE_REPLY
        jne no_answer
        mov si, es:[2]                  // the EntryTable
        mov di, es:[4]
        mov ax, di
        mov bx, si
        mov cx, 2 * ENTRY_COUNT
        call within_driver
        jc no_answer
        push es
        mov es, di
        mov cx, ENTRY_COUNT
1:      mov bx, es:[si]
        push cx
        mov ax, es
        mov cx, 1
        call within_driver
        pop cx
        jc 2f
        add si, 2
        loop 1b
        pop es
        ret
2:      pop es
no_answer:
        mov dx, offset no_answer_text
        call print
        mov al, EXIT_DRIVER
        jmp exit_program

cannot_read:
        mov si, offset cannot_read_text
        // fall through
// In: SI the reason, a "$"-terminated text.
refuse_driver:
        mov dx, offset not_a_driver_text
        call print
        mov dx, si
        call print
        mov dx, offset path_open_text
        call print
        mov si, offset driver_path
        call print_asciz
        mov dx, offset path_close_text
        call print
        mov al, EXIT_DRIVER
        jmp exit_program

        .section .rodata
not_a_driver_text: .ascii "T3100DEM: not a display driver: $"
cannot_read_text:  .ascii "cannot be read$"
too_short_text:    .ascii "shorter than an MZ header$"
no_signature_text: .ascii "no MZ signature$"
sizes_text:        .ascii "the MZ header's sizes do not fit the file$"
too_large_text:    .ascii "a load module larger than 64 KB$"
table_outside_text: .ascii "a relocation table outside the MZ header$"
relocation_outside_text: .ascii "a relocation outside the load module$"
no_jump_text:      .ascii "no near jump into the load module at its start$"
name_outside_text: .ascii "a device name outside the load module$"
no_banner_text:    .ascii "no banner ending in CR, LF and a dollar sign$"
path_open_text:    .ascii " ($"
path_close_text:   .ascii ")\r\n$"
no_answer_text:    .ascii "T3100DEM: the driver did not answer the handshake\r\n$"

        .bss
driver_handle:  .word 0
file_bytes:     .word 0, 0
header_bytes:   .word 0, 0
module_bytes:     .word 0, 0
relocations_left: .word 0
mz_header:      .space MZ_HEADER_BYTES
relocation_buffer: .space 4 * RELOCATIONS_AT_ONCE
