#include "base/current_directory.h"

#include <unistd.h>

#include <cerrno>

// The buffer grows until the path fits.
bool currentDirectory(std::string& path) {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(&buffer[0], buffer.size()) != nullptr) {
            path.assign(buffer.c_str());
            return true;
        }
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);
    }
}
