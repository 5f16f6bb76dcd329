/* The flat image: loaded by the loader at 0x20000, run from there. */
ENTRY(_start)
SECTIONS {
  . = 0x20000;
  .text : { *(.text.start) *(.text*) }
  .rodata : { *(.rodata*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : { *(.data*) }
  .bss (NOLOAD) : { __bss_start = .; *(.bss*) *(COMMON) . = ALIGN(16); __bss_end = .; }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
