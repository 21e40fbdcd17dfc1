#include "shell/out_of_memory.h"

#include <unistd.h>

#include <cstdio>
#include <new>

void outOfMemory() {
    // What was printed before comes first; nothing here allocates.
    std::fflush(stdout);
    std::fputs("Virtual memory exceeded in `new'\n", stderr);
    _exit(255);
}

void installOutOfMemoryHandler() { std::set_new_handler(outOfMemory); }
