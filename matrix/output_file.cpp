/*
 * Writes text so that a regular file gets its new content in one step. open starts a temporary
 * file next to the target, the put methods gather text in a buffer, and close writes out the rest
 * and renames the temporary file over the target. Write errors are only noted in failed_m on the
 * way, so the result of close is the one to check. Without a close, the destructor abandons the
 * file and removes the temporary one.
 */
#include "matrix/output_file.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "matrix/number_format.h"

namespace {

const std::size_t flushAt_c = 1 << 16;

// The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
mode_t creationMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::open(const char* name) {
    abandon();
    target_m = name;
    failed_m = false;
    buffer_m.clear();
    struct stat st;
    bool exists = lstat(name, &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, a pipe or a link: written in place, never replaced.
        file_m = std::fopen(name, "w");
        temporary_m.clear();
        return file_m != nullptr;
    }
    if (!exists && errno != ENOENT) return false;
    // The temporary name extends the target's own path, which keeps both in one directory, as
    // rename cannot cross file systems.
    std::string pattern = target_m + ".tmpXXXXXX";
    int fd = mkstemp(&pattern[0]);
    if (fd < 0) return false;
    // Same permissions as a file made by fopen, or as the file it replaces.
    fchmod(fd, exists ? (st.st_mode & 07777) : creationMode());
    file_m = fdopen(fd, "w");
    if (!file_m) {
        ::close(fd);
        unlink(pattern.c_str());
        return false;
    }
    // From here on a non-empty temporary_m tells close and abandon that there is a file to rename
    // or remove.
    temporary_m = pattern;
    return true;
}

void OutputFile::flushBuffer() {
    if (!file_m || buffer_m.empty()) return;
    if (std::fwrite(buffer_m.data(), 1, buffer_m.size(), file_m) != buffer_m.size()) failed_m = true;
    buffer_m.clear();
}

void OutputFile::put(const char* text, std::size_t length) {
    buffer_m.append(text, length);
    if (buffer_m.size() >= flushAt_c) flushBuffer();
}

void OutputFile::put(const char* text) { put(text, std::strlen(text)); }

void OutputFile::put(char c) {
    buffer_m.push_back(c);
    if (buffer_m.size() >= flushAt_c) flushBuffer();
}

void OutputFile::putGeneral(double value) {
    char text[numberTextSize_c + 1];
    std::size_t n = formatGeneral(text, value);
    // The blank overwrites the terminator, which is fine because put is given the length.
    text[n++] = ' ';
    put(text, n);
}

void OutputFile::putFixed2(double value) {
    char text[numberTextSize_c + 1];
    text[0] = ' ';
    std::size_t n = formatFixed2(text + 1, value);
    put(text, n + 1);
}

bool OutputFile::close() {
    if (!file_m) return false;
    flushBuffer();
    // The stream's error state has to be read before fclose, which ends the stream's life.
    if (std::fflush(file_m) != 0 || std::ferror(file_m)) failed_m = true;
    if (std::fclose(file_m) != 0) failed_m = true;
    file_m = nullptr;
    if (!temporary_m.empty()) {
        if (!failed_m && std::rename(temporary_m.c_str(), target_m.c_str()) != 0) failed_m = true;
        if (failed_m) unlink(temporary_m.c_str());
        temporary_m.clear();
    }
    return !failed_m;
}

void OutputFile::abandon() {
    if (file_m) {
        std::fclose(file_m);
        file_m = nullptr;
    }
    if (!temporary_m.empty()) {
        unlink(temporary_m.c_str());
        temporary_m.clear();
    }
}
