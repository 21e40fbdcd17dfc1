#include "input/table/table_text.h"

#include <csv.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "base/interruption.h"

namespace {

// Text is read this much at a time; Ctrl-C is looked at between reads.
const std::size_t chunkSize_c = 1 << 20;

// Scans the start of a table for its first line that is not blank. Blank
// lines before it count for nothing.
struct FirstLine {
    bool complete = false;
    char delimiter = ',';
};

FirstLine scanFirstLine(std::string_view text) {
    long commas = 0, semicolons = 0, tabs = 0;
    bool inQuotes = false, content = false;
    FirstLine result;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            content = true;
        } else if (inQuotes) {
            continue;
        } else if (c == '\n') {
            if (content) {
                result.complete = true;
                break;
            }
            commas = semicolons = tabs = 0;
        } else if (c == ',') {
            ++commas;
            content = true;
        } else if (c == ';') {
            ++semicolons;
            content = true;
        } else if (c == '\t') {
            ++tabs;
        } else if (c != ' ') {
            content = true;
        }
    }
    if (tabs > commas && tabs > semicolons)
        result.delimiter = '\t';
    else if (semicolons > commas)
        result.delimiter = ';';
    else
        result.delimiter = ',';
    return result;
}

std::string_view trimmed(std::string_view field) {
    std::size_t begin = 0, end = field.size();
    while (begin < end && (field[begin] == ' ' || field[begin] == '\t')) ++begin;
    while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\t')) --end;
    return field.substr(begin, end - begin);
}

// True when any of the eight bytes in v is below 0x20 or above 0x7F: the
// bytes that the check must look at one by one.
bool needsCheck(uint64_t v) {
    const uint64_t high = 0x8080808080808080ULL;
    return ((v & high) | ((v - 0x2020202020202020ULL) & ~v & high)) != 0;
}

}  // namespace

// The rows of lines that hold a quote: libcsv gathers their fields, one line
// at a time, so that the line a quoted field opens on is known.
struct TableText::Csv {
    explicit Csv(char delimiter) {
        if (csv_init(&parser, CSV_REPALL_NL) != 0) throw std::bad_alloc();
        csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    }
    ~Csv() { csv_free(&parser); }
    Csv(const Csv&) = delete;
    Csv& operator=(const Csv&) = delete;

    static void field(void* text, std::size_t length, void* self) {
        Csv& csv = *static_cast<Csv*>(self);
        const std::size_t start = csv.text.size();
        if (length) csv.text.append(static_cast<const char*>(text), length);
        // A line break inside a quoted field becomes a blank.
        for (std::size_t i = start; i < csv.text.size(); ++i)
            if (csv.text[i] == '\n') csv.text[i] = ' ';
        csv.bounds.push_back(start);
        csv.bounds.push_back(csv.text.size());
    }
    static void rowEnd(int, void* self) { static_cast<Csv*>(self)->ended = true; }

    // Parses one line (with its line feed); true when it ended the row.
    bool parse(const char* line, std::size_t length) {
        if (csv_parse(&parser, line, length, field, rowEnd, this) != length)
            throw std::bad_alloc();  // libcsv stops short only when memory runs out
        return ended;
    }
    // The row gathered, its fields trimmed; false when all are empty.
    bool take(std::vector<std::string_view>& fields) {
        fields.clear();
        bool anything = false;
        for (std::size_t i = 0; i < bounds.size(); i += 2) {
            std::string_view f = trimmed(std::string_view(text).substr(bounds[i], bounds[i + 1] - bounds[i]));
            if (!f.empty()) anything = true;
            fields.push_back(f);
        }
        return anything;
    }
    // Makes room for a new row; the fields taken stay valid until then.
    void clear() {
        text.clear();
        bounds.clear();
        ended = false;
    }

    csv_parser parser;
    std::string text;
    std::vector<std::size_t> bounds;
    bool ended = false;
    bool open = false;  // a row has begun that no line end has closed
    long openLine = 0;  // where its open quoted field began
};

TableText::TableText(std::FILE* file) : file_m(file), source_m(file) {
    struct stat st;
    seekable_m = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
    // A pipe or device is read once: what it gives is kept in a file of
    // no name, which goes when it is closed.
    if (!seekable_m) spool_m = std::tmpfile();
    reset();
}

TableText::~TableText() {
    if (spool_m) std::fclose(spool_m);
}

void TableText::reset() {
    csv_m.reset();
    buffer_m.resize(chunkSize_c);
    begin_m = end_m = 0;
    atEnd_m = false;
    atStart_m = true;
    delimiterKnown_m = false;
    delimiter_m = ',';
    utf8_m = Utf8Check();
    afterCarriageReturn_m = false;
    checkedLines_m = lines_m = 1;
    pending_m = TextFault::none;
    fault_m = TextFault::none;
    rows_m = 0;
}

bool TableText::rewind() {
    if (seekable_m) {
        if (std::fseek(file_m, 0, SEEK_SET) != 0) return false;
    } else {
        if (!spool_m || !fileEnded_m || std::fflush(spool_m) != 0 || std::fseek(spool_m, 0, SEEK_SET) != 0)
            return false;
        source_m = spool_m;
    }
    std::clearerr(source_m);
    reset();
    return true;
}

void TableText::stop(TextFault fault, long line) {
    fault_m = fault;
    faultLine_m = line;
}

bool TableText::fill() {
    if (atEnd_m) return false;
    if (interrupted()) {
        stop(TextFault::interrupted, checkedLines_m);
        return false;
    }
    if (begin_m > 0) {
        std::memmove(buffer_m.data(), buffer_m.data() + begin_m, end_m - begin_m);
        end_m -= begin_m;
        begin_m = 0;
    }
    // A line longer than the buffer makes it grow.
    if (buffer_m.size() - end_m < chunkSize_c / 2) buffer_m.resize(buffer_m.size() * 2);
    const std::size_t got = std::fread(buffer_m.data() + end_m, 1, buffer_m.size() - end_m, source_m);
    // Ctrl-C cuts short a read that waits on a pipe.
    if (got == 0 && interrupted()) {
        stop(TextFault::interrupted, checkedLines_m);
        return false;
    }
    if (got == 0) {
        if (std::ferror(source_m)) {
            stop(TextFault::readError, checkedLines_m);
            return false;
        }
        atEnd_m = true;
        if (source_m == file_m) fileEnded_m = true;
        if (!utf8_m.complete()) {
            pending_m = TextFault::invalidUtf8;
            pendingLine_m = checkedLines_m;
        }
        return false;
    }
    if (spool_m && source_m == file_m && std::fwrite(buffer_m.data() + end_m, 1, got, spool_m) != got) {
        std::fclose(spool_m);
        spool_m = nullptr;
    }
    end_m += check(buffer_m.data() + end_m, got);
    return true;
}

// Checks and cleans text in place: every carriage return becomes a line
// feed, and the line feed of a pair goes. Returns the length kept, which
// ends at the first fault.
std::size_t TableText::check(char* text, std::size_t length) {
    std::size_t kept = 0, i = 0;
    while (i < length) {
        if (utf8_m.complete() && !afterCarriageReturn_m) {
            for (uint64_t v; i + 8 <= length; i += 8, kept += 8) {
                std::memcpy(&v, text + i, 8);
                if (needsCheck(v)) break;
                if (kept != i) std::memcpy(text + kept, &v, 8);
            }
            if (i >= length) break;
        }
        unsigned char b = static_cast<unsigned char>(text[i++]);
        if (afterCarriageReturn_m) {
            afterCarriageReturn_m = false;
            if (b == '\n') continue;
        }
        bool valid = true;
        if (!utf8_m.complete()) {
            valid = utf8_m.accept(b);
        } else if (b == 0) {
            pending_m = TextFault::nulByte;
        } else if (b == '\r' || b == '\n') {
            afterCarriageReturn_m = b == '\r';
            b = '\n';
            ++checkedLines_m;
        } else if (b >= 0x80) {
            valid = utf8_m.accept(b);
        }
        if (!valid) pending_m = TextFault::invalidUtf8;
        if (pending_m != TextFault::none) {
            pendingLine_m = checkedLines_m;
            atEnd_m = true;
            return kept;
        }
        text[kept++] = static_cast<char>(b);
    }
    return kept;
}

bool TableText::decideDelimiter() {
    for (;;) {
        if (atStart_m && (end_m - begin_m >= 3 || atEnd_m)) {
            atStart_m = false;
            if (end_m - begin_m >= 3 && std::memcmp(buffer_m.data() + begin_m, "\xEF\xBB\xBF", 3) == 0) begin_m += 3;
        }
        if (!atStart_m) {
            const FirstLine first = scanFirstLine(std::string_view(buffer_m.data() + begin_m, end_m - begin_m));
            if (first.complete || atEnd_m) {
                delimiter_m = first.delimiter;
                delimiterKnown_m = true;
                csv_m.reset(new Csv(delimiter_m));
                return true;
            }
        }
        if (!fill() && fault_m != TextFault::none) return false;
    }
}

bool TableText::splitLine(const char* begin, const char* end, std::vector<std::string_view>& fields) {
    fields.clear();
    bool anything = false;
    for (;;) {
        const void* found = std::memchr(begin, delimiter_m, static_cast<std::size_t>(end - begin));
        const char* stop = found ? static_cast<const char*>(found) : end;
        const std::string_view f = trimmed(std::string_view(begin, static_cast<std::size_t>(stop - begin)));
        if (!f.empty()) anything = true;
        fields.push_back(f);
        if (stop == end) return anything;
        begin = stop + 1;
    }
}

bool TableText::next(std::vector<std::string_view>& fields) {
    if (fault_m != TextFault::none) return false;
    if (!delimiterKnown_m && !decideDelimiter()) return false;
    Csv& csv = *csv_m;
    for (;;) {
        const char* text = buffer_m.data();
        const void* found = std::memchr(text + begin_m, '\n', end_m - begin_m);
        if (!found && !atEnd_m) {
            if (!fill() && fault_m != TextFault::none) return false;
            continue;
        }
        if (!found && pending_m != TextFault::none) {
            stop(pending_m, pendingLine_m);
            return false;
        }
        const char* line = text + begin_m;
        const char* lineEnd = found ? static_cast<const char*>(found) : text + end_m;
        const std::size_t length = static_cast<std::size_t>(lineEnd - line);
        begin_m = found ? begin_m + length + 1 : end_m;
        bool row;
        if (!csv.open && !std::memchr(line, '"', length)) {
            if (!found && length == 0) return false;
            row = splitLine(line, lineEnd, fields);
        } else {
            if (!csv.open) csv.clear();
            const std::size_t fieldsBefore = csv.bounds.size();
            // The last line, without its line end, gets one: a row it
            // still leaves open is a quoted field that never closes.
            const bool ended = csv.parse(line, found ? length + 1 : length) || (!found && csv.parse("\n", 1));
            // The field still open began on this line if the row did or a
            // field ended here.
            if (!ended && (!csv.open || csv.bounds.size() != fieldsBefore)) csv.openLine = lines_m;
            csv.open = !ended;
            if (!ended && !found) {
                stop(TextFault::openQuote, csv.openLine);
                return false;
            }
            if (!ended) {
                ++lines_m;
                continue;
            }
            row = csv.take(fields);
        }
        if (found) ++lines_m;
        if (row) {
            ++rows_m;
            return true;
        }
    }
}

char detectDelimiter(std::string_view line) { return scanFirstLine(line).delimiter; }
