/* One real-mode segment: code from offset 0, then the data area on a
   paragraph boundary. Everything, zeroed data and the private stack included,
   is bytes of the file. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
  . = 0;
  .text : {
    KEEP(*(.header.start))
    KEEP(*(.header.banner))
    KEEP(*(.header.rest))
    *(.text .text.*)
  }
  . = ALIGN(16);
  t3100_data_start = .;
  .data : {
    *(.rodata .rodata.*)
    *(.data .data.*)
    KEEP(*(t3100_state))
    *(.bss .bss.*) *(COMMON)
    *(.entry.bss)
  }
  . = ALIGN(16);
  t3100_image_end = .;
  .imageinfo 0 (INFO) : { KEEP(*(.imageinfo)) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
ASSERT(return_stubs == 0x57, "ReturnStubs must start at 0x57")
ASSERT(entry_table == 0x73, "EntryTable must start at 0x73")
ASSERT(LoadEntry == 0xDB, "LoadEntry must start at 0xDB")
ASSERT(t3100_image_end <= 0x10000, "the driver must fit one 64 KB segment")
