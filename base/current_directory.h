#ifndef KORUVEX_BASE_CURRENT_DIRECTORY_H
#define KORUVEX_BASE_CURRENT_DIRECTORY_H

#include <string>

// The path of the current directory, shown after a file is written; false
// when it cannot be had.
bool currentDirectory(std::string& path);

#endif
