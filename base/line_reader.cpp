#include "base/line_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/interruption.h"

namespace {

const char byteOrderMark_c[] = "\xef\xbb\xbf";
const std::size_t firstCapacity_c = 256;

}  // namespace

LineReader::~LineReader() { std::free(buffer_m); }

bool LineReader::makeRoom(std::size_t length) {
    if (length < capacity_m) return true;
    const std::size_t wanted = capacity_m == 0 ? firstCapacity_c : capacity_m * 2;
    if (wanted <= capacity_m) return false;
    char* larger = static_cast<char*>(std::realloc(buffer_m, wanted));
    if (larger == nullptr) return false;
    buffer_m = larger;
    capacity_m = wanted;
    return true;
}

bool LineReader::next(std::string& line) {
    line.clear();
    if ((atNul_m == AtNul::endStream && (tooLong_m || sawNul_m)) || interrupted()) return false;
    if (waitForEachLine_m && !waitForInput(fileno(file_m))) return false;
    std::size_t length = 0;
    bool any = false;
    bool dropping = false;  // the rest of a typed line after a NUL byte
    for (;;) {
        const int c = getc_unlocked(file_m);
        if (c == EOF) {
            if (!std::ferror(file_m) || errno != EINTR) break;
            std::clearerr(file_m);
            // Ctrl-C while waiting: the line typed so far is dropped, and
            // the stream may be read again afterwards. Any other signal
            // only interrupted the wait.
            if (interrupted()) return false;
            continue;
        }
        any = true;
        if (c == '\0') {
            sawNul_m = true;
            if (atNul_m == AtNul::endStream) return false;
            dropping = true;
            continue;
        }
        if (c == '\r' || (dropping && c != '\n')) continue;
        if (!makeRoom(length)) {
            tooLong_m = true;
            // Nothing of the line is kept, and its memory goes back at once.
            std::free(buffer_m);
            buffer_m = nullptr;
            capacity_m = 0;
            length = 0;
            if (atNul_m == AtNul::endStream) return false;
            // Typed input goes on after the line, which reads as empty.
            dropping = true;
            if (c != '\n' || !makeRoom(0)) continue;
        }
        buffer_m[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (!any) return false;
    std::size_t from = 0;
    if (!started_m && length >= 3 && std::memcmp(buffer_m, byteOrderMark_c, 3) == 0) from = 3;
    started_m = true;
    if (length > from) line.assign(buffer_m + from, length - from);
    return true;
}

std::uint64_t LineReader::sizeHint() const {
    struct stat st;
    if (fstat(fileno(file_m), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}
