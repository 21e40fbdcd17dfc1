#include "analysis/workbook/workbook_xlsx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/output_file_temporary.h"
#include "base/progress.h"
#include "base/utf8.h"

namespace {

// 2000-01-01 00:00 UTC: a date of its own would make each file differ.
const time_t fixedDate_c = 946684800;
// The longest text a cell holds, in characters.
const std::size_t cellText_c = 32767;
// Beyond this many cells the parts of the file may pass 4 GB.
const double zip64Cells_c = 5e7;

// Valid UTF-8 (U+FFFD for a byte that begins no sequence), no longer than
// a cell holds.
std::string cellText(const std::string& text) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < cellText_c; ++characters) {
        const std::size_t length = utf8SequenceAt(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

// Rows looked at for the widths of the columns.
const std::size_t widthRows_c = 1000;

// Room for the longest text of each column (in the first rows), within
// reason; the similarity's values are narrow.
std::vector<double> columnWidths(const Sheet& sheet) {
    std::vector<double> widths(sheet.header.size(), 0);
    auto widen = [&](std::size_t c, const std::string& text) {
        if (c < widths.size()) widths[c] = std::max(widths[c], static_cast<double>(characterCount(text)));
    };
    for (std::size_t c = 0; c < widths.size(); ++c) widen(c, sheet.header[c]);
    if (sheet.similarity) {
        for (std::size_t k = 0; k < sheet.rows; ++k) widen(0, sheet.row(k)[0].text);
    } else {
        for (std::size_t k = 0; k < sheet.rows && k < widthRows_c; ++k) {
            const std::vector<CsvCell> row = sheet.row(k);
            for (std::size_t c = 0; c < row.size(); ++c) widen(c, row[c].text);
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c)
        widths[c] = sheet.similarity && c > 0 ? 8.0 : std::min(50.0, std::max(6.0, widths[c] + 2));
    return widths;
}

struct Formats {
    lxw_format* header = nullptr;
    lxw_format* percent = nullptr;
};

// Each library call's first failure, kept for the end.
struct Status {
    lxw_error first = LXW_NO_ERROR;
    void note(lxw_error e) {
        if (first == LXW_NO_ERROR) first = e;
    }
};

void writeCell(lxw_worksheet* sheet, lxw_row_t r, lxw_col_t c, const CsvCell& cell, lxw_format* format,
               Status& status) {
    if (cell.text.empty()) return;
    if (cell.number)
        status.note(worksheet_write_number(sheet, r, c, std::strtod(cell.text.c_str(), nullptr), format));
    else
        status.note(worksheet_write_string(sheet, r, c, cellText(cell.text).c_str(), format));
}

// Shading from least to most alike, as the heat map's light to dark blue.
void shade(lxw_worksheet* ws, const Sheet& sheet, Status& status) {
    const std::size_t p = sheet.rows;
    if (p == 0) return;
    const SimilarityScale& s = sheet.scale;
    const bool rising = s.low <= s.high;
    lxw_conditional_format format{};
    format.type = LXW_CONDITIONAL_3_COLOR_SCALE;
    format.min_rule_type = format.mid_rule_type = format.max_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
    format.min_value = std::min(s.low, s.high);
    format.max_value = std::max(s.low, s.high);
    format.mid_value = format.min_value / 2 + format.max_value / 2;
    format.min_color = rising ? 0xF7FBFF : 0x3182BD;
    format.mid_color = 0x9ECAE1;
    format.max_color = rising ? 0x3182BD : 0xF7FBFF;
    status.note(
        worksheet_conditional_format_range(ws, 1, 1, static_cast<lxw_row_t>(p), static_cast<lxw_col_t>(p), &format));
}

// False when interrupted.
bool writeSheet(lxw_workbook* book, const Sheet& sheet, const Formats& formats, Progress& progress, std::size_t& done,
                Status& status) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.c_str());
    if (!ws) {
        status.note(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return true;
    }
    if (!sheet.note.empty()) {
        status.note(worksheet_write_string(ws, 0, 0, cellText(sheet.note).c_str(), nullptr));
        return true;
    }
    const std::vector<double> widths = columnWidths(sheet);
    for (std::size_t c = 0; c < widths.size(); ++c)
        status.note(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr));
    if (sheet.similarity) {
        worksheet_freeze_panes(ws, 1, 1);
        shade(ws, sheet, status);
    } else {
        worksheet_freeze_panes(ws, 1, 0);
    }
    for (std::size_t c = 0; c < sheet.header.size(); ++c)
        if (!sheet.header[c].empty())
            status.note(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), cellText(sheet.header[c]).c_str(),
                                               formats.header));
    lxw_format* numbers = sheet.similarity && sheet.scale.percent ? formats.percent : nullptr;
    for (std::size_t r = 0; r < sheet.rows; ++r) {
        if (!progress.at(done++)) return false;
        const std::vector<CsvCell> row = sheet.row(r);
        for (std::size_t c = 0; c < row.size(); ++c)
            writeCell(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), row[c],
                      sheet.similarity && c == 0 ? formats.header : numbers, status);
    }
    return true;
}

// The whole content of the file at path; false with errno.
bool readAll(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool whole = fstat(fd, &st) == 0;
    if (whole) bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (whole && got < bytes.size()) {
        const ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) whole = false;
        if (n == 0) errno = EIO;
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return whole;
}

// What the library's failure stands for: ENOMEM for running out of memory,
// else the system's cause where it left one.
int errorOf(lxw_error error, int systemError) {
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) return ENOMEM;
    return systemError ? systemError : EIO;
}

}  // namespace

XlsxBytes xlsxOf(const Workbook& book, const std::string& target) {
    XlsxBytes made;
    OutputFileTemporary temporary;
    const int fd = temporary.create(target, 0600);
    if (fd < 0) {
        made.error = errno;
        return made;
    }
    // The library opens the file by name: this one names the unnamed file.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::size_t rows = 0;
    double cells = 0;
    for (const Sheet& sheet : book.sheets) {
        rows += sheet.rows;
        cells += static_cast<double>(sheet.rows) * static_cast<double>(sheet.header.size());
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = cells > zip64Cells_c ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (!workbook) {
        ::close(fd);
        throw std::bad_alloc();
    }
    lxw_doc_properties properties{};
    properties.created = fixedDate_c;
    Status status;
    status.note(workbook_set_properties(workbook, &properties));
    Formats formats;
    formats.header = workbook_add_format(workbook);
    formats.percent = workbook_add_format(workbook);
    if (formats.header && formats.percent) {
        format_set_bold(formats.header);
        format_set_num_format(formats.percent, "0");
    } else {
        status.note(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    bool whole = true;
    if (status.first == LXW_NO_ERROR) {
        Progress progress("Workbook: row", rows);
        std::size_t done = 0;
        for (const Sheet& sheet : book.sheets)
            if (whole) whole = writeSheet(workbook, sheet, formats, progress, done, status);
    }
    // Interrupted or failed, the file is not wanted: freed, not zipped.
    const bool wanted = whole && status.first == LXW_NO_ERROR;
    errno = 0;
    const lxw_error closed = wanted ? workbook_close(workbook) : LXW_NO_ERROR;
    const int systemError = errno;
    if (!wanted) lxw_workbook_free(workbook);
    if (!whole)
        made.error = EINTR;
    else if (status.first != LXW_NO_ERROR)
        made.error = errorOf(status.first, 0);
    else if (closed != LXW_NO_ERROR)
        made.error = errorOf(closed, systemError);
    else if (!readAll(path, made.bytes))
        made.error = errno ? errno : EIO;
    ::close(fd);
    // Memory that ran out is thrown as the rest of the program's is.
    if (made.error == ENOMEM) throw std::bad_alloc();
    if (made.error) made.bytes.clear();
    return made;
}
