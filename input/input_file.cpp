#include "input/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

FilePtr openForReading(const std::string& name) {
    // Opened without waiting, so that a FIFO nobody writes to reads as an
    // empty file rather than holding the session for good; reads wait
    // again once open, for a writer that is there.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FilePtr();
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return FilePtr();
    }
    FilePtr file(fdopen(fd, "r"));
    if (!file) ::close(fd);
    return file;
}
