/* T3100DEM.EXE: a DOS program of one segment (CS = DS = SS) with no
   relocations. The MZ header is written here, from the sizes of the link. */
OUTPUT_FORMAT(elf32-i386)
SECTIONS
{
  .mzheader 0 : AT(0)
  {
    SHORT(0x5A4D)                               /* "MZ" */
    SHORT((32 + load_bytes) % 512)              /* bytes in the last page */
    SHORT((32 + load_bytes + 511) / 512)        /* pages of the file */
    SHORT(0)                                    /* relocations */
    SHORT(2)                                    /* header paragraphs */
    SHORT((memory_bytes - load_bytes + 15) / 16)  /* extra paragraphs needed */
    SHORT((memory_bytes - load_bytes + 15) / 16)  /* and wanted: the rest stays free */
    SHORT(0)                                    /* SS, from the load segment */
    SHORT(stack_top)                            /* SP */
    SHORT(0)                                    /* checksum */
    SHORT(start)                                /* IP */
    SHORT(0)                                    /* CS, from the load segment */
    SHORT(28)                                   /* relocation table */
    SHORT(0)                                    /* overlay number */
    LONG(0)
  }
  .text 0 : AT(32) { *(.text.start) *(.text) }
  .data : { *(.rodata*) *(.data) }
  load_bytes = .;
  .bss (NOLOAD) : { *(.bss) . = ALIGN(16); . += 2048; stack_top = .; }
  memory_bytes = .;
  /DISCARD/ : { *(.note*) *(.comment) *(.eh_frame) }
}
ASSERT(memory_bytes <= 0xFFF0, "T3100DEM must fit one segment")
