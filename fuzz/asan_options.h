#ifndef KORUVEX_FUZZ_ASAN_OPTIONS_H
#define KORUVEX_FUZZ_ASAN_OPTIONS_H

// A small quarantine: AddressSanitizer then hands freed blocks out again
// soon, where its default quarantine of 256 MB makes nearly every block of
// an input fresh memory to be mapped and faulted in, which costs more than
// the input. A block is still poisoned for a while after it is freed.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=1"; }

#endif
