/* The assembly image: one real-mode segment, code from offset 0 (the
   DriverHeader first, LoadEntry right after the EntryTable), then the data
   area on a paragraph boundary. The file carries the code, the tables and the
   words that start other than zero; the words that start at zero (and the
   tables LoadEntry computes) lie after the file's end, in memory the header
   asks for beyond the load module, and LoadEntry's first call clears them.
   The packer refuses an image whose part after the file's end holds a byte
   other than zero. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(driver_header)
SECTIONS
{
  . = 0;
  .text : {
    KEEP(*(.header))
    KEEP(*(.header.load_entry))
    *(.text .text.*)
  }
  image_code_end = .;
  . = ALIGN(16);
  image_data_start = .;
  .data : {
    *(.rodata .rodata.*)
    *(.data.state)
    *(.data.file .data.file.*)
    /* the span band's limits start other than zero */
    *image_shapes_span_table.S.o(.data)
  }
  . = ALIGN(2);
  image_file_end = .;
  image_data_end = .;
  .tail : {
    *(.data .data.*)
    *(.bss .bss.*) *(COMMON)
  }
  . = ALIGN(16);
  image_end = .;
  image_tail_words = (image_end - image_file_end) / 2;
  driver_paragraphs = image_end / 16 + 2;
  .imageinfo 0 (INFO) : { KEEP(*(.imageinfo)) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
ASSERT(driver_header == 0, "the DriverHeader must start the segment")
ASSERT(device_name_pointer == 0x03, "the DeviceName pointer must be at 0x03")
ASSERT(driver_banner == 0x07, "the banner must start at 0x07")
ASSERT(return_stubs == 0x57, "ReturnStubs must start at 0x57")
ASSERT(entry_table == 0x73, "EntryTable must start at 0x73")
ASSERT(entry_table_end == 0xDB, "the EntryTable must hold 52 slots")
ASSERT(LoadEntry == 0xDB, "LoadEntry must start at 0xDB")
ASSERT(image_file_end > image_data_start, "the file must carry the data area")
ASSERT(image_end <= 0x10000, "the driver must fit one 64 KB segment")
