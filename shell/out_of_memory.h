#ifndef KORUVEX_SHELL_OUT_OF_MEMORY_H
#define KORUVEX_SHELL_OUT_OF_MEMORY_H

#include <functional>

// What happens when memory runs out: inside work that runWithinMemory()
// runs on this thread, std::bad_alloc is thrown, so that the work can be
// refused and the session go on; anywhere else (other threads included)
// "Virtual memory exceeded in `new'" goes to standard error and the program
// ends with status 255.
void outOfMemory();

// Makes the new-handler do so.
void installOutOfMemoryHandler();

// Runs work; false when memory ran out inside it, once everything it held
// has been freed.
bool runWithinMemory(const std::function<void()>& work);

#endif
