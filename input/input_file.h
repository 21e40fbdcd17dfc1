#ifndef KORUVEX_INPUT_INPUT_FILE_H
#define KORUVEX_INPUT_INPUT_FILE_H

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The file called name, open for reading, and its status in st; null when
// it cannot be read: it does not exist, may not be read, or is a directory.
FilePtr openForReading(const std::string& name, struct stat& st);
FilePtr openForReading(const std::string& name);

#endif
