/* A .COM image whose data has a segment of its own: the code, start-up
   first, at offset 100h of the segment DOS loads the image into, at most
   64 KiB of it; the read-only data and data right after it in the file, on
   the next paragraph, which begins the data segment (dos/start.cpp). The data
   segment's offsets start at 10h, so that no object lies at address 0, the
   null pointer; its data and .bss must leave room below 64 KiB for the
   stack. Code and data thus each have a segment: a function's address is an
   offset into the first, any other object's into the second. */
ENTRY(_start)
STACK_ROOM = 8192;
MEMORY
{
  code (rx) : ORIGIN = 0x100, LENGTH = 0xFF00
  data (rw) : ORIGIN = 0x10, LENGTH = 0xFFF0
}
SECTIONS
{
  .text : { *(.text.start) *(.text .text.*) . = ALIGN(16); } > code
  .rodata : { *(.rodata .rodata.*) } > data AT > code
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
  } > data AT > code
  .data : { *(.data .data.*) } > data AT > code
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.* COMMON) __bss_end = .; } > data
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
/* The data segment begins this many paragraphs above the code segment. */
__data_paragraphs = (LOADADDR(.rodata) - 0x10) / 16;
ASSERT(LOADADDR(.rodata) % 16 == 0, "the data's image begins on a paragraph")
ASSERT(__bss_end <= 0x10000 - STACK_ROOM, "data and stack do not fit in 64 KiB")
/* The least memory block the program runs in, from the code segment's
   offset 0: the code, the data up to the end of .bss, and the stack. The
   start-up refuses a smaller block. */
__memory_needed = __data_paragraphs * 16 + __bss_end + STACK_ROOM;
__stack_room = STACK_ROOM;
