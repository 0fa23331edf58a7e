// LoadEntry, at 0xDB right after the EntryTable: the host's one call before
// any operation. Its first call clears the image's part after the file's end
// (the words that start at zero) and works out the row table, the font, the
// stroke codes and glyph tables and the triple line's offsets there. Fills
// the HandshakeBlock; unless the host said 0xA55A it shrinks the driver's DOS
// block to what the driver occupies and prints the banner.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .set REPLY_CODE, 13
        .set QUIET_MAGIC, 0xA55A
        .set LOUD_MAGIC, 0xA55B
        // HandshakeBlock fields
        .set HS_REPLY_CODE, 0
        .set HS_TABLE_OFFSET, 2
        .set HS_TABLE_SEGMENT, 4
        .set HS_MAGIC, 6
        .set HS_REPLY_WORD, 8

        // Set once LoadEntry has made the part after the file's end ready; in
        // the file, so that it starts at zero on every load.
        .section .data.file.load_entry, "aw"
image_ready:
        .byte 0

        .section .header.load_entry, "ax"
// ---- LoadEntry --------------------------------------------------------------
// Far, 2 words: far pointer to the HandshakeBlock. Returns AX = the driver's
// paragraphs (driver_paragraphs, from the link). Service calls carry zero in
// every register they do not use.
// Clobbers: ES, DX, flags.
        .globl LoadEntry
LoadEntry:
        ENTRY LoadEntry, 2, bx, cx, si, di
        cmp byte ptr image_ready, 0     // a later call keeps the driver's state
        jne 4f
        inc byte ptr image_ready
        push cs
        pop es
        mov di, offset image_file_end
        mov cx, offset image_tail_words
        xor ax, ax
        rep stosw
        call build_row_table
        call unpack_coded_tables
        call build_stroke_glyph_tables
        call build_triple_line_offsets
4:      LOAD_FAR_ARG es, di, 0
        lea si, [di + HS_MAGIC]
        call load_far_word
        .if LOUD_MAGIC - QUIET_MAGIC - 1
        .error "the two magics must be consecutive"
        .endif
        sub ax, QUIET_MAGIC
        mov si, ax                      // SI = the magic less the quiet one
        cmp ax, LOUD_MAGIC - QUIET_MAGIC
        ja 2f                           // neither magic: no reply word
        mov ax, HANDSHAKE_REPLY
        mov bx, HS_REPLY_WORD
        call store_far_word_at
2:      test si, si
        jz 3f                           // quiet
        push es
        xor cx, cx
        xor dx, dx
        mov bx, offset driver_paragraphs
        push cs
        pop es
        mov ax, 0x4A00                  // resize the driver's block; a refusal leaves it
        int 0x21
        xor bx, bx
        xor cx, cx
        mov es, cx
        mov dx, BANNER_OFFSET
        mov ax, 0x0900                  // print the banner, DS = the driver's segment
        int 0x21
        pop es
3:      mov ax, REPLY_CODE
        .if HS_REPLY_CODE
        .error "the reply code's field is the block's first word"
        .endif
        xor bx, bx                      // HS_REPLY_CODE
        call store_far_word_at
        mov ax, offset entry_table
        mov bx, HS_TABLE_OFFSET
        call store_far_word_at
        mov ax, cs
        mov bx, HS_TABLE_SEGMENT
        call store_far_word_at
        mov ax, offset driver_paragraphs
        ENTRY_RETURN
