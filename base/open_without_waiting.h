#ifndef KORUVEX_BASE_OPEN_WITHOUT_WAITING_H
#define KORUVEX_BASE_OPEN_WITHOUT_WAITING_H

#include <sys/stat.h>
#include <sys/types.h>

// Opens name with flags (and O_CLOEXEC) without waiting for the other end
// of a FIFO, then lets reads and writes wait again as usual. The open
// descriptor, its status in st; -1 when it cannot be opened.
int openWithoutWaiting(const char* name, int flags, struct stat& st);

#endif
