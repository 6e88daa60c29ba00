/* Linker additions for the static program. The C library's table of thread-specific keys
   (16 KiB, untouched unless a thread uses such keys) would otherwise sit among the small
   variables every run writes and spread them over one page more; after them it costs a
   waiting node nothing. */
SECTIONS
{
  .bss.untouched (NOLOAD) : { *libc.a:pthread_keys.o(.bss) }
}
INSERT AFTER .bss;
