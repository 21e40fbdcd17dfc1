#include "partcmp/partcmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/open_without_waiting.h"
#include "base/output_file.h"

namespace partcmp {

namespace {

enum LineStatus { line_c, end_c, error_c };

// One whole line of any length without its line feed and carriage returns.
// A last line without a line feed still counts as a line. A NUL byte ends
// the line with it: the cell holding it is not a number, and an endless
// file of them (/dev/zero) is refused at once instead of read for ever.
LineStatus readLine(std::FILE* file, std::string& line) {
    line.clear();
    bool any = false;
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\n') return line_c;
        if (c == '\r') continue;
        if (c == '\0') {
            line += '\0';
            return line_c;
        }
        line += static_cast<char>(c);
        any = true;
    }
    if (std::ferror(file)) return error_c;
    return any ? line_c : end_c;
}

// The same over text in memory, from `pos` on.
LineStatus readLine(const std::string& text, std::size_t& pos, std::string& line) {
    line.clear();
    if (pos >= text.size()) return end_c;
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    for (std::size_t i = pos; i < end; ++i)
        if (text[i] != '\r') line += text[i];
    const bool lineFeed = end < text.size();
    pos = end + 1;
    // Carriage returns after the last line feed are no line.
    return lineFeed || !line.empty() ? line_c : end_c;
}

// Reads the matrix of file `which` line by line from nextLine, which fills
// its argument and says whether it holds a line, the end or an error.
template <typename NextLine>
ReadResult readCells(Data& data, const char* path, int which, NextLine nextLine) {
    auto& matrix = data.input_matrices[which];
    std::string line;
    int lines = 0;
    int lastCells = -1;  // no line yet: an empty file is not square
    for (;;) {
        LineStatus status = nextLine(line);
        if (status == end_c) break;
        if (status == error_c) {  // a directory, for one
            std::fprintf(stderr, "Cannot open source file %s\n", path);
            return cannotOpen_c;
        }
        // A byte-order mark (a file saved by a Windows editor) is no text.
        if (lines == 0 && line.compare(0, 3, "\xef\xbb\xbf") == 0) line.erase(0, 3);
        if (++lines > maxSize_c) {
            std::printf("%s is larger than 99 x 99\n", path);
            return tooLarge_c;
        }
        // Each row is cleared as its line comes, so that a short line leaves
        // 0 in its missing cells; rows past the last line are never used.
        std::fill(std::begin(matrix[lines]), std::end(matrix[lines]), 0.0);
        int cells = 0;
        for (std::size_t pos = line.find_first_not_of(" \t"); pos != std::string::npos;
             pos = line.find_first_not_of(" \t", pos)) {
            std::size_t end = line.find_first_of(" \t", pos);
            const std::string cell = line.substr(pos, end == std::string::npos ? end : end - pos);
            pos = end;
            if (++cells > maxSize_c) {
                std::printf("%s is larger than 99 x 99\n", path);
                return tooLarge_c;
            }
            double value = 0;
            if (!readWholeDecimal(cell, value)) {
                std::printf("%s: line %d, cell %d is not a number\n", path, lines, cells);
                return notANumber_c;
            }
            matrix[lines][cells] = value;
        }
        lastCells = cells;
    }
    // Only the last line is held against the line count; earlier short lines
    // leave their missing cells at 0.
    if (lastCells != lines) {
        std::printf("%s is not a square matrix\n", path);
        return notSquare_c;
    }
    data.matrix_size[which] = lines;
    return readOk_c;
}

void border(std::FILE* output, int columns) {
    std::fputs("\n    *", output);
    for (int c = 1; c <= columns; ++c) std::fputs("****", output);
    std::fputs("\n", output);
}

// The table of counts with its row and column totals.
void out_counts(std::FILE* output, const Comparison& m) {
    std::fputs("Dissimilarity Matrix with counts\n", output);
    std::fputs("--------------------------------", output);
    for (int r = 1; r <= m.rows; ++r) {
        border(output, m.columns);
        std::fputs("    ", output);
        for (int c = 1; c <= m.columns; ++c) std::fprintf(output, m.count[r][c] <= 9 ? "| %d " : "| %d", m.count[r][c]);
        std::fprintf(output, "|  %d", m.rowTotal[r]);
    }
    border(output, m.columns);
    std::fputs("     ", output);
    for (int c = 1; c <= m.columns; ++c)
        std::fprintf(output, m.columnTotal[c] <= 9 ? " %d  " : "%d  ", m.columnTotal[c]);
    std::fputs("\n\n", output);
}

void out_measures(std::FILE* output, const Comparison& m) {
    std::fputs("Rand Mesures of Similarity and dissimilarity\n", output);
    std::fputs("--------------------------------------------", output);
    std::fprintf(output, "\n I = %d   (Pairs in same class)\n", m.I);
    std::fprintf(output, "\n II = %d  (Pairs in different class)\n", m.II);
    std::fprintf(output, "\n III = %d (Pairs in same class in matrix 1 and in diffrent class in matrix 2)\n", m.III);
    std::fprintf(output, "\n IV = %d  (Pairs in same class in matrix 2 and in diffrent class in matrix 1)\n", m.IV);
    std::fprintf(output, "\n Rand Index = %f\n", m.rand);
    std::fputs("\n", output);
    std::fputs("Arabie and Boorman Mesures\n", output);
    std::fputs("--------------------------\n", output);
    std::fprintf(output, "1. PAIRBONDS = %f\n", m.pairbonds);
    std::fprintf(output, "\n6. 1-NT1+2   = %f\n", m.nt12);
    std::fprintf(output, "\n7. APPROX    = %f\n", m.approx);
    std::fprintf(output, "\n9. T12MINUS  = %f\n", m.t12minus);
    std::fprintf(output, "\n11. INVRHEIT = %f\n", m.invrheit);
}

}  // namespace

void print_usage() { std::fputs("USAGE : partcmp [matrix file A] [matrix file B] [output file]\n", stderr); }

ReadResult read_matrix(Data& data, const char* path, int which) {
    struct stat st;
    const int fd = openWithoutWaiting(path, O_RDONLY, st);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fd < 0 ? nullptr : fdopen(fd, "r"), &std::fclose);
    if (!file) {
        if (fd >= 0) close(fd);
        std::fprintf(stderr, "Cannot open source file %s\n", path);
        return cannotOpen_c;
    }
    data.source[which] = {true, st.st_dev, st.st_ino};
    return readCells(data, path, which, [&file](std::string& line) { return readLine(file.get(), line); });
}

ReadResult read_matrix_text(Data& data, const std::string& text, const char* path, int which) {
    data.source[which] = Data::Source();
    std::size_t pos = 0;
    return readCells(data, path, which, [&text, &pos](std::string& line) { return readLine(text, pos, line); });
}

bool check_matrices_sizes(const Data& data) {
    if (data.matrix_size[0] == data.matrix_size[1]) return true;
    std::printf("Matrices are of diferent sizes\n");
    return false;
}

void crt_pdf(Data& data, int which) {
    const int n = data.matrix_size[which];
    const auto& matrix = data.input_matrices[which];
    int* category = data.pdf_array[which];
    for (int k = 1; k <= n; ++k) category[k] = 0;
    int next = 1;
    // Row i hands its next number to every object it has a 1 for, even one
    // that an earlier row placed: on a matrix that is not an equivalence
    // relation this can empty an earlier category or leave objects without
    // one, and the report shows it as it comes out.
    for (int i = 1; i <= n; ++i) {
        if (category[i] != 0) continue;
        for (int j = 1; j <= n; ++j) {
            if (category[j] != 0 || matrix[i][j] != 1) continue;
            for (int k = 1; k <= n; ++k)
                if (matrix[i][k] == 1) category[k] = next;
            ++next;
        }
    }
    data.no_sets[which] = next - 1;
}

Comparison compare_partitions(const Data& data) {
    Comparison m;
    const int n = data.matrix_size[0];
    m.columns = data.no_sets[0];
    m.rows = data.no_sets[1];
    m.count.assign(m.rows + 1, std::vector<int>(m.columns + 1, 0));
    m.rowTotal.assign(m.rows + 1, 0);
    m.columnTotal.assign(m.columns + 1, 0);
    for (int k = 1; k <= n; ++k) {
        const int c = data.pdf_array[0][k], r = data.pdf_array[1][k];
        if (c == 0 || r == 0) continue;
        ++m.count[r][c];
        ++m.rowTotal[r];
        ++m.columnTotal[c];
    }

    for (int r = 1; r <= m.rows; ++r) {
        for (int c = 1; c <= m.columns; ++c) {
            const int x = m.count[r][c];
            m.N += x;
            m.S += x * (x - 1);
            m.Q += x * x;
            m.P += x * (x - 1) / 2;
            if (x != 0) ++m.Z;
        }
        const int t = m.rowTotal[r];
        m.RQ += t * t;
        m.PR += t * (t - 1) / 2;
        if (t != 0) ++m.ZR;
    }
    for (int c = 1; c <= m.columns; ++c) {
        const int t = m.columnTotal[c];
        m.CQ += t * t;
        m.PC += t * (t - 1) / 2;
        if (t != 0) ++m.ZC;
    }
    m.I = m.S / 2;
    m.II = (m.N * m.N + m.Q - m.RQ - m.CQ) / 2;
    m.III = (m.CQ - m.Q) / 2;
    m.IV = (m.RQ - m.Q) / 2;
    const int pairs = m.N * (m.N - 1) / 2;

    // Worked out wide, kept as float: the report prints the float.
    using Wide = long double;
    m.rand = static_cast<Wide>(m.I + m.II) / static_cast<Wide>(pairs);
    m.pairbonds = static_cast<Wide>(m.PR + m.PC - 2 * m.P);
    m.nt12 = static_cast<Wide>(m.pairbonds) / static_cast<Wide>(m.PR + m.PC);
    m.approx = static_cast<Wide>(m.Z - std::min(m.ZR, m.ZC));
    m.t12minus = static_cast<Wide>(2 * m.Z - m.ZR - m.ZC);
    m.invrheit = static_cast<Wide>(m.pairbonds) / static_cast<Wide>(pairs - m.P);
    return m;
}

void out_header(std::FILE* output) {
    std::fputs("                  Differences Between Two Matricies\n", output);
    std::fputs("                  =================================\n", output);
    std::fputs("\n", output);
}

void out_pdf(std::FILE* output, const Data& data, int which) {
    const int n = data.matrix_size[which];
    std::fprintf(output, "Peferd data format for matrix file %d\n", which);
    std::fputs("------------------------------------\n", output);
    std::fputs("Item NO  ", output);
    for (int k = 1; k <= n; ++k) std::fprintf(output, " %d ", k);
    std::fputs("\n", output);
    std::fputs("Category ", output);
    for (int k = 1; k <= n; ++k) std::fprintf(output, " %d ", data.pdf_array[which][k]);
    std::fputs("\n\n", output);
}

void output_partcmp(std::FILE* output, const Comparison& m) {
    out_counts(output, m);
    out_measures(output, m);
}

void out_report(std::FILE* output, const Data& data, const Comparison& comparison) {
    out_header(output);
    out_pdf(output, data, 0);
    out_pdf(output, data, 1);
    output_partcmp(output, comparison);
}

namespace {

bool isAnInput(const Data& data, const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    for (const Data::Source& source : data.source)
        if (source.known && source.device == st.st_dev && source.inode == st.st_ino) return true;
    return false;
}

// The report's bytes, as out_report writes them.
bool reportText(const Data& data, const Comparison& comparison, std::string& text) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&bytes, &size);
    if (!memory) return false;
    out_report(memory, data, comparison);
    const bool written = !std::ferror(memory);
    if (std::fclose(memory) == 0 && written) text.assign(bytes, size);
    std::free(bytes);
    return written;
}

}  // namespace

bool write_report(const Data& data, const Comparison& comparison, const char* path) {
    if (isAnInput(data, path)) {
        std::fprintf(stderr, "Output file %s is one of the matrix files\n", path);
        return false;
    }
    OutputFile output;
    if (!output.open(path)) {
        std::fprintf(stderr, "Cannot open output file %s\n", path);
        return false;
    }
    std::string text;
    if (!reportText(data, comparison, text)) {
        std::fprintf(stderr, "Cannot write output file %s: %s\n", path, std::strerror(errno));
        return false;
    }
    output.put(text);
    if (output.close()) return true;
    std::fprintf(stderr, "Cannot write output file %s: %s\n", path, output.failure().c_str());
    return false;
}

}  // namespace partcmp
