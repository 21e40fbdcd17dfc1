#ifndef KORUVEX_SHELL_OUT_OF_MEMORY_H
#define KORUVEX_SHELL_OUT_OF_MEMORY_H

// What happens when memory runs out: "Virtual memory exceeded in `new'" on
// standard error and the end of the program with status 255.
void outOfMemory();

// Makes outOfMemory the new-handler.
void installOutOfMemoryHandler();

#endif
