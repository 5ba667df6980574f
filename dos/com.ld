/* A .COM image: one segment, loaded at offset 100h, start-up code first.
   Code, data and .bss must leave room below 64 KiB for the stack. The data
   segment is the code's (dos/start.cpp), so the PSP lies at offset 0 of
   both. */
ENTRY(_start)
STACK_ROOM = 8192;
__psp = 0;
__data_paragraphs = 0;
SECTIONS
{
  . = 0x100;
  .text : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.* COMMON) __bss_end = .; }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
ASSERT(__bss_end <= 0x10000 - STACK_ROOM, "image, data and stack do not fit in 64 KiB")
/* The least memory block the program runs in: everything up to the end of
   .bss, and the stack. The start-up refuses a smaller block. */
__memory_needed = __bss_end + STACK_ROOM;
__stack_room = STACK_ROOM;
