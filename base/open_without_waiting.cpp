#include "base/open_without_waiting.h"

#include <fcntl.h>
#include <unistd.h>

int openWithoutWaiting(const char* name, int flags, struct stat& st) {
    const int fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    const int now = fcntl(fd, F_GETFL);
    if (now < 0 || fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0 || fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
