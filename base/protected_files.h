#ifndef KORUVEX_BASE_PROTECTED_FILES_H
#define KORUVEX_BASE_PROTECTED_FILES_H

#include <sys/stat.h>
#include <sys/types.h>

#include <utility>
#include <vector>

// Files that no OutputFile may write while this object lives: the tables
// and sortings a session has read, which no file it writes can hold again,
// so that no save, export or picture replaces its source.
// Files are known by identity (device and inode), so another name, a path
// or a link to the same file is refused as well.
class ProtectedFiles {
public:
    ProtectedFiles();
    ProtectedFiles(const ProtectedFiles&) = delete;
    ProtectedFiles& operator=(const ProtectedFiles&) = delete;
    ~ProtectedFiles();

    void add(dev_t device, ino_t inode);

    // True when a living ProtectedFiles holds the file that st describes.
    static bool covers(const struct stat& st);

private:
    std::vector<std::pair<dev_t, ino_t>> files_m;
};

#endif
