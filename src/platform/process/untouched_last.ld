/* Linker additions for the static program. Variables that a visit on a board in code page
   437 never touches would otherwise sit among the small variables every run writes and spread
   them over one page more; after them they cost a waiting node nothing. They are the C
   library's table of thread-specific keys (16 KiB, untouched unless a thread uses such keys),
   its resolver, locale archive, message catalogue and profiling state, and the reverse table
   of code page 437, made only for a caller or sysop who types UTF-8. */
SECTIONS
{
  .bss.untouched (NOLOAD) :
  {
    *libc.a:pthread_keys.o(.bss)
    *libc.a:res_libc.o(.bss)
    *libc.a:res_hconf.o(.bss)
    *libc.a:loadarchive.o(.bss)
    *libc.a:dcigettext.o(.bss)
    *libc.a:finddomain.o(.bss)
    *libc.a:profil.o(.bss)
    *libc.a:dl-profile.o(.bss)
    *libdozey_core.a:cp437.cpp.o(.bss .bss.*)
  }
}
INSERT AFTER .bss;
