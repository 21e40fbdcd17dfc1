#include "input/input_file.h"

#include <sys/stat.h>
#include <sys/types.h>

FilePtr openForReading(const std::string& name) {
    FilePtr file(std::fopen(name.c_str(), "r"));
    struct stat st;
    if (file && fstat(fileno(file.get()), &st) == 0 && S_ISDIR(st.st_mode)) file.reset();
    return file;
}
