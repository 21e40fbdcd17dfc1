#include "base/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/interruption.h"
#include "base/number_format.h"
#include "base/open_without_waiting.h"
#include "base/protected_files.h"
#include "base/random_generator.h"

namespace {

// Written out once this much has gathered; the buffer has room for one
// number and a blank beyond it. It starts small, since most files are, and
// grows as text gathers.
const std::size_t flushAt_c = 1 << 16;
const std::size_t room_c = numberTextSize_c + 1;
const std::size_t bufferSize_c = flushAt_c + room_c;
const std::size_t firstBufferSize_c = 1024;

// Makes a new file named pattern with its last six characters replaced,
// as mkstemp does, but with the given permissions (less the umask): 0666
// gives a new file what fopen would give it, without asking for the umask
// and changing the permissions afterwards. -1 with errno on failure.
int makeTemporary(std::string& pattern, mode_t mode) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Names only need to differ; O_EXCL keeps it safe.
    static Generator random = [] {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        return Generator((static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
                         (static_cast<uint64_t>(getpid()) << 40));
    }();
    const std::size_t start = pattern.size() - 6;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        uint64_t bits = random.next();
        for (std::size_t i = start; i < pattern.size(); ++i, bits /= 62) pattern[i] = letters[bits % 62];
        const int fd = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::write(const char* name, const std::function<void(OutputFile&)>& body) {
    OutputFile file;
    if (!file.open(name)) return false;
    body(file);
    return file.close();
}

bool OutputFile::open(const char* name) {
    abandon();
    target_m = name;
    failed_m = false;
    used_m = 0;
    written_m = 0;
    if (!buffer_m) {
        buffer_m.reset(new char[firstBufferSize_c]);
        capacity_m = firstBufferSize_c;
    }
    if (*name == '\0') return false;  // as fopen refuses it
    // A table read in this session is never written over, by any name.
    struct stat source;
    if (stat(name, &source) == 0 && ProtectedFiles::covers(source)) return false;
    struct stat st;
    errno = 0;
    const bool exists = lstat(name, &st) == 0;
    if (!exists && errno != ENOENT) return false;
    // A device, a pipe, a link or a file with further names: written in
    // place, so it stays what it is, as fopen leaves it.
    if (exists && (!S_ISREG(st.st_mode) || st.st_nlink > 1)) return openInPlace();
    // fopen refuses a file that may not be written; so does the rename.
    if (exists && faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return false;
    // A file that replaces another is made private first and given the
    // other's permissions below; a new one gets fopen's at once.
    const mode_t mode = exists ? 0600 : 0666;
    std::string pattern = target_m + ".tmpXXXXXX";
    int fd = makeTemporary(pattern, mode);
    if (fd < 0 && errno == ENAMETOOLONG) {
        // A name near the length limit: a shorter temporary name beside it.
        std::string::size_type slash = target_m.rfind('/');
        pattern = (slash == std::string::npos ? std::string() : target_m.substr(0, slash + 1)) + ".koruvexXXXXXX";
        fd = makeTemporary(pattern, mode);
    }
    if (fd < 0) {
        // A directory that may not be written: an existing file is still
        // written in place, as fopen would. Any other failure (a disk or
        // quota without room for one more file) leaves the file untouched,
        // since writing it in place would cut it short first.
        return exists && (errno == EACCES || errno == EPERM) && openInPlace();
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
        ::close(fd);
        unlink(pattern.c_str());
        return false;
    }
    temporary_m = pattern;
    return true;
}

bool OutputFile::openInPlace() {
    temporary_m.clear();
    // Without waiting: a FIFO nobody reads fails here (ENXIO) instead of
    // holding the session for good. Not truncated: that waits for the room.
    struct stat st;
    const int fd = openWithoutWaiting(target_m.c_str(), O_WRONLY | O_CREAT, st);
    if (fd < 0) return false;
    if (!S_ISREG(st.st_mode)) {
        // A device or pipe has no earlier content to keep: written through.
        file_m = fdopen(fd, "w");
        if (!file_m) ::close(fd);
        return file_m != nullptr;
    }
    // A regular file gets its new content only once it is whole and its
    // room is reserved; until then the content gathers in a file of its own.
    file_m = std::tmpfile();
    if (!file_m) {
        ::close(fd);
        return false;
    }
    inPlace_m = fd;
    return true;
}

void OutputFile::flushBuffer() {
    if (!file_m || used_m == 0) return;
    if (!failed_m && std::fwrite(buffer_m.get(), 1, used_m, file_m) != used_m) failed_m = true;
    written_m += used_m;
    used_m = 0;
    // Every 64 KiB: Ctrl-C abandons the file, and a large one shows how far
    // it has got.
    if (!progress_m) progress_m.reset(new Progress("Writing " + target_m + ":", 0, "KiB"));
    if (!progress_m->at(written_m >> 10)) failed_m = true;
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
    if (size > 0 && posix_fallocate(target, 0, size) != 0) return false;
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
            if (std::fwrite(text, 1, length, file_m) != length) failed_m = true;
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
    if (!file_m) return false;
    flushBuffer();
    // Ctrl-C while the file was made: it is left as it was.
    if (interrupted()) failed_m = true;
    if (std::fflush(file_m) != 0 || std::ferror(file_m)) failed_m = true;
    if (inPlace_m >= 0) {
        if (!failed_m && !copyInPlace(file_m, inPlace_m)) failed_m = true;
        if (::close(inPlace_m) != 0) failed_m = true;
        inPlace_m = -1;
    }
    if (std::fclose(file_m) != 0) failed_m = true;
    file_m = nullptr;
    progress_m.reset();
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
    if (inPlace_m >= 0) {
        ::close(inPlace_m);
        inPlace_m = -1;
    }
    progress_m.reset();
    if (!temporary_m.empty()) {
        unlink(temporary_m.c_str());
        temporary_m.clear();
    }
}
