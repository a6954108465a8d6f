// The sanitizer runtime's defaults for a program's own main file: include it from exactly one
// file of each program. Options given in ASAN_OPTIONS still come after these and win.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's tracer of GCC 12's runtime takes a dynamic TLS block that happens to start
// 16 bytes into a page for one with glibc 2.19's header, reads a length from before it and dies
// scanning it (signal 11 at exit, after every test has passed); where the block lands depends on
// the process's layout, so it comes and goes with the arguments and the environment. Without the
// __tls_get_addr interception the blocks are scanned as the heap allocations they are, and leak
// checking stays as it was.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
