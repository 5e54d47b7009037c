// Under the leak checker, every program of ours passes over the caches that the X, font and GL
// libraries keep for the life of a process: they are not leaks of ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libX11.so\n"
         "leak:libXft.so\n"
         "leak:libfreetype.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libGLdispatch.so\n"
         "leak:libLLVM\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n";
}
#endif
