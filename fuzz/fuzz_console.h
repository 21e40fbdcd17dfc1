#ifndef KORUVEX_FUZZ_FUZZ_CONSOLE_H
#define KORUVEX_FUZZ_FUZZ_CONSOLE_H

// A console for the fuzz targets: the typed lines come from a string, and
// what is printed is formatted in full but kept nowhere. The targets check
// results, not text, and a buffer in memory would grow anew at every input.

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/console.h"

class FuzzConsole {
public:
    explicit FuzzConsole(std::string typed)
        : input_m(std::move(typed)), console_m(input_m, discarded(), [](const char*) { return 0; }) {}
    FuzzConsole(const FuzzConsole&) = delete;
    FuzzConsole& operator=(const FuzzConsole&) = delete;

    Console& console() { return console_m; }

    // One stream for the whole process that takes every byte and keeps none.
    static std::FILE* discarded() {
        static std::FILE* const stream = [] {
            cookie_io_functions_t functions = {};
            functions.write = [](void*, const char*, size_t size) -> ssize_t { return static_cast<ssize_t>(size); };
            std::FILE* s = fopencookie(nullptr, "w", functions);
            if (s == nullptr) std::abort();
            return s;
        }();
        return stream;
    }

private:
    StringLineSource input_m;
    Console console_m;
};

#endif
