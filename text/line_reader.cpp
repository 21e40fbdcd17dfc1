#include "text/line_reader.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <new>

LineReader::~LineReader() { std::free(buffer_m); }

bool LineReader::next(std::string& line) {
    line.clear();
    errno = 0;
    ssize_t length = ::getline(&buffer_m, &capacity_m, file_m);
    if (length < 0) {
        if (errno == ENOMEM && !std::feof(file_m)) {
            std::new_handler handler = std::get_new_handler();
            if (handler) handler();
        }
        return false;
    }
    line.reserve(static_cast<std::size_t>(length));
    for (ssize_t i = 0; i < length; ++i) {
        if (buffer_m[i] == '\0') sawNul_m = true;
        if (buffer_m[i] != '\r') line.push_back(buffer_m[i]);
    }
    return true;
}
