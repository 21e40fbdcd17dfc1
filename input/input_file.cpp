#include "input/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/open_without_waiting.h"

FilePtr openForReading(const std::string& name, struct stat& st) {
    // Without waiting, so that a FIFO nobody writes to reads as an empty
    // file rather than holding the session for good.
    const int fd = openWithoutWaiting(name.c_str(), O_RDONLY, st);
    if (fd < 0) return FilePtr();
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FilePtr();
    }
    FilePtr file(fdopen(fd, "r"));
    if (!file) ::close(fd);
    return file;
}

FilePtr openForReading(const std::string& name) {
    struct stat st;
    return openForReading(name, st);
}
