#include "base/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/interruption.h"
#include "base/number_format.h"
#include "base/open_without_waiting.h"
#include "base/protected_files.h"

namespace {

// Written out once this much has gathered; the buffer has room for one
// number and a blank beyond it. It starts small, since most files are, and
// grows as text gathers.
const std::size_t flushAt_c = 1 << 16;
const std::size_t room_c = numberTextSize_c + 1;
const std::size_t bufferSize_c = flushAt_c + room_c;
const std::size_t firstBufferSize_c = 1024;

// Causes of a failure that are no errno value.
const int protectedFile_c = -1;
const int interrupted_c = -2;
// Written in place, a FIFO without a reader: ENXIO, which the system
// words as if the FIFO did not exist.
const int nobodyReads_c = -3;

}  // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::write(const char* name, const std::function<void(OutputFile&)>& body, std::string* reason) {
    OutputFile file;
    bool written = file.open(name);
    if (written) {
        body(file);
        written = file.close();
    }
    if (!written && reason) *reason = file.failure();
    return written;
}

bool OutputFile::open(const char* name) {
    abandon();
    target_m = name;
    failed_m = false;
    error_m = 0;
    used_m = 0;
    written_m = 0;
    if (!buffer_m) {
        buffer_m.reset(new char[firstBufferSize_c]);
        capacity_m = firstBufferSize_c;
    }
    if (*name == '\0') {  // as fopen refuses it
        fail(ENOENT);
        return false;
    }
    // A table read in this session is never written over, by any name.
    struct stat source;
    if (stat(name, &source) == 0 && ProtectedFiles::covers(source)) {
        fail(protectedFile_c);
        return false;
    }
    struct stat st;
    errno = 0;
    const bool exists = lstat(name, &st) == 0;
    if (!exists && errno != ENOENT) {
        fail(errno);
        return false;
    }
    // A device, a pipe, a link or a file with further names: written in
    // place, so it stays what it is, as fopen leaves it.
    if (exists && (!S_ISREG(st.st_mode) || st.st_nlink > 1)) return openInPlace();
    // fopen refuses a file that may not be written; so does the rename.
    if (exists && faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) {
        fail(errno);
        return false;
    }
    // A file that replaces another is made private first and given the
    // other's permissions below; a new one gets fopen's at once.
    const int fd = temporary_m.create(target_m, exists ? 0600 : 0666);
    if (fd < 0) {
        // A directory that may not be written: an existing file is still
        // written in place, as fopen would. Any other failure (a disk or
        // quota without room for one more file) leaves the file untouched,
        // since writing it in place would cut it short first.
        if (exists && (errno == EACCES || errno == EPERM)) return openInPlace();
        fail(errno);
        return false;
    }
    if (exists) {
        // Same owner and permissions as the file it replaces, as far as allowed.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not allowed: the file stays ours, with the same permissions.
        }
        fchmod(fd, st.st_mode & 07777);
    }
    file_m = fdopen(fd, "w");
    if (!file_m) {
        fail(errno);
        ::close(fd);
        temporary_m.discard();
        return false;
    }
    pending_m = true;
    return true;
}

bool OutputFile::openInPlace() {
    pending_m = false;
    // Without waiting: a FIFO nobody reads fails here (ENXIO) instead of
    // holding the session for good. Not truncated: that waits for the room.
    struct stat st;
    const int fd = openWithoutWaiting(target_m.c_str(), O_WRONLY | O_CREAT, st);
    if (fd < 0) {
        fail(errno == ENXIO && stat(target_m.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) ? nobodyReads_c : errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A device or pipe has no earlier content to keep: written through.
        file_m = fdopen(fd, "w");
        if (!file_m) {
            fail(errno);
            ::close(fd);
        }
        return file_m != nullptr;
    }
    // A regular file gets its new content only once it is whole and its
    // room is reserved; until then the content gathers in a file of its own.
    file_m = std::tmpfile();
    if (!file_m) {
        fail(errno);
        ::close(fd);
        return false;
    }
    inPlace_m = fd;
    return true;
}

void OutputFile::flushBuffer() {
    if (!file_m || used_m == 0) return;
    if (!failed_m && std::fwrite(buffer_m.get(), 1, used_m, file_m) != used_m) fail(errno);
    written_m += used_m;
    used_m = 0;
    // Every 64 KiB: Ctrl-C abandons the file, and a large one shows how far
    // it has got.
    if (!progress_m) progress_m.reset(new Progress("Writing " + target_m + ":", 0, "KiB"));
    if (!progress_m->at(written_m >> 10)) fail(interrupted_c);
}

namespace {

// Writes all of length bytes; false on failure.
bool writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the gathered content into the target file in place: its room is
// reserved first, so a disk or file size limit without room for it leaves
// the earlier content whole.
bool copyInPlace(std::FILE* gathered, int target) {
    const int from = fileno(gathered);
    struct stat st;
    if (fstat(from, &st) != 0) return false;
    const off_t size = st.st_size;
    if (size > 0) {
        const int error = posix_fallocate(target, 0, size);
        if (error != 0) {
            errno = error;
            return false;
        }
    }
    if (lseek(from, 0, SEEK_SET) != 0) return false;
    std::unique_ptr<char[]> chunk(new char[flushAt_c]);
    for (off_t at = 0; at < size;) {
        const ssize_t n = ::read(from, chunk.get(), flushAt_c);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (!writeAll(target, chunk.get(), static_cast<std::size_t>(n))) return false;
        at += n;
    }
    return ftruncate(target, size) == 0;
}

}  // namespace

void OutputFile::grow(std::size_t needed) {
    if (needed <= capacity_m) return;
    std::size_t size = capacity_m * 2 < needed ? needed : capacity_m * 2;
    if (size > bufferSize_c) size = bufferSize_c;
    std::unique_ptr<char[]> bigger(new char[size]);
    std::memcpy(bigger.get(), buffer_m.get(), used_m);
    buffer_m = std::move(bigger);
    capacity_m = size;
}

void OutputFile::keepRoom() {
    if (used_m >= flushAt_c)
        flushBuffer();
    else
        grow(used_m + room_c);
}

void OutputFile::put(const char* text, std::size_t length) {
    if (!file_m) return;
    if (used_m + length > bufferSize_c) {
        flushBuffer();
        if (length > bufferSize_c) {
            if (std::fwrite(text, 1, length, file_m) != length) fail(errno);
            return;
        }
    }
    grow(used_m + length);
    std::memcpy(buffer_m.get() + used_m, text, length);
    used_m += length;
    keepRoom();
}

void OutputFile::put(const char* text) { put(text, std::strlen(text)); }

void OutputFile::put(char c) { put(&c, 1); }

void OutputFile::putGeneral(double value) {
    if (!file_m) return;
    // keepRoom() left room for the longest number and its blank.
    char* out = buffer_m.get() + used_m;
    std::size_t n = formatGeneral(out, value);
    out[n++] = ' ';
    used_m += n;
    keepRoom();
}

void OutputFile::putFixed2(double value) {
    if (!file_m) return;
    char* out = buffer_m.get() + used_m;
    out[0] = ' ';
    used_m += formatFixed2(out + 1, value) + 1;
    keepRoom();
}

bool OutputFile::close() {
    if (!file_m) {
        if (!failed_m) fail(EBADF);
        return false;
    }
    flushBuffer();
    // Ctrl-C while the file was made: it is left as it was.
    if (interrupted()) fail(interrupted_c);
    if (std::fflush(file_m) != 0 || std::ferror(file_m)) fail(errno);
    if (inPlace_m >= 0) {
        if (!failed_m && !copyInPlace(file_m, inPlace_m)) fail(errno);
        if (::close(inPlace_m) != 0) fail(errno);
        inPlace_m = -1;
    }
    if (pending_m && !failed_m && !temporary_m.linkIn(fileno(file_m))) fail(errno);
    if (std::fclose(file_m) != 0) fail(errno);
    file_m = nullptr;
    progress_m.reset();
    if (pending_m) {
        temporary_m.discard();
        pending_m = false;
    }
    return !failed_m;
}

std::string OutputFile::failure() const {
    switch (error_m) {
        case 0: return failed_m ? "Unknown error" : "";
        case protectedFile_c: return "It is a file read in this session";
        case interrupted_c: return "Interrupted";
        case nobodyReads_c: return "Nothing reads from the FIFO";
        default: return std::strerror(error_m);
    }
}

void OutputFile::fail(int error) {
    if (!failed_m || error_m == 0) error_m = error;
    failed_m = true;
}

void OutputFile::abandon() {
    if (file_m) {
        std::fclose(file_m);
        file_m = nullptr;
    }
    if (inPlace_m >= 0) {
        ::close(inPlace_m);
        inPlace_m = -1;
    }
    progress_m.reset();
    temporary_m.discard();
    pending_m = false;
}
