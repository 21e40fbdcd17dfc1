#include "partcmp/partcmp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace partcmp {

namespace {

enum LineStatus { line_c, end_c, error_c };

// One whole line of any length without its line feed and carriage returns.
// A last line without a line feed still counts as a line.
LineStatus readLine(std::FILE* file, std::string& line) {
    line.clear();
    bool any = false;
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\n') return line_c;
        if (c == '\r') continue;
        line += static_cast<char>(c);
        any = true;
    }
    if (std::ferror(file)) return error_c;
    return any ? line_c : end_c;
}

// True when the whole cell text is one number.
bool toNumber(const std::string& cell, double& value) {
    if (cell.empty() || std::isspace(static_cast<unsigned char>(cell[0]))) return false;
    char* end = nullptr;
    value = std::strtod(cell.c_str(), &end);
    return end == cell.c_str() + cell.size();
}

void border(std::FILE* output, int columns) {
    std::fputs("\n    *", output);
    for (int c = 1; c <= columns; ++c) std::fputs("****", output);
    std::fputs("\n", output);
}

}  // namespace

void print_usage() {
    std::fputs("USAGE : partcmp [matrix file A] [matrix file B] [output file]\n", stderr);
}

ReadResult read_matrix(Data& data, const char* path, int which) {
    auto& matrix = data.input_matrices[which];
    std::fill(&matrix[0][0], &matrix[0][0] + sizeof matrix / sizeof matrix[0][0], 0.0);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "r"), &std::fclose);
    if (!file) {
        std::fprintf(stderr, "Cannot open source file %s", path);
        return cannotOpen_c;
    }
    std::string line;
    int lines = 0;
    int lastCells = -1;  // no line yet: an empty file is not square
    for (;;) {
        LineStatus status = readLine(file.get(), line);
        if (status == end_c) break;
        if (status == error_c) {  // a directory, for one
            std::fprintf(stderr, "Cannot open source file %s", path);
            return cannotOpen_c;
        }
        if (++lines > maxSize_c) {
            std::printf("%s is larger than 99 x 99\n", path);
            return tooLarge_c;
        }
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
            if (!toNumber(cell, value)) {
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

void output_partcmp(std::FILE* output, const Data& data) {
    const int n = data.matrix_size[0];
    const int columns = data.no_sets[0];  // categories of file A
    const int rows = data.no_sets[1];     // categories of file B

    // count[r][c]: objects in category c of file A and r of file B. An
    // object without a category in either file is in no cell.
    std::vector<std::vector<int>> count(rows + 1, std::vector<int>(columns + 1, 0));
    std::vector<int> rowTotal(rows + 1, 0), columnTotal(columns + 1, 0);
    for (int k = 1; k <= n; ++k) {
        const int c = data.pdf_array[0][k], r = data.pdf_array[1][k];
        if (c == 0 || r == 0) continue;
        ++count[r][c];
        ++rowTotal[r];
        ++columnTotal[c];
    }

    std::fputs("Dissimilarity Matrix with counts\n", output);
    std::fputs("--------------------------------", output);
    for (int r = 1; r <= rows; ++r) {
        border(output, columns);
        std::fputs("    ", output);
        for (int c = 1; c <= columns; ++c)
            std::fprintf(output, count[r][c] <= 9 ? "| %d " : "| %d", count[r][c]);
        std::fprintf(output, "|  %d", rowTotal[r]);
    }
    border(output, columns);
    std::fputs("     ", output);
    for (int c = 1; c <= columns; ++c)
        std::fprintf(output, columnTotal[c] <= 9 ? " %d  " : "%d  ", columnTotal[c]);
    std::fputs("\n\n", output);

    int N = 0, S = 0, Q = 0, RQ = 0, CQ = 0, P = 0, PR = 0, PC = 0, Z = 0, ZR = 0, ZC = 0;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const int x = count[r][c];
            N += x;
            S += x * (x - 1);
            Q += x * x;
            P += x * (x - 1) / 2;
            if (x != 0) ++Z;
        }
        const int t = rowTotal[r];
        RQ += t * t;
        PR += t * (t - 1) / 2;
        if (t != 0) ++ZR;
    }
    for (int c = 1; c <= columns; ++c) {
        const int t = columnTotal[c];
        CQ += t * t;
        PC += t * (t - 1) / 2;
        if (t != 0) ++ZC;
    }
    const int I = S / 2;
    const int II = (N * N + Q - RQ - CQ) / 2;
    const int III = (CQ - Q) / 2;
    const int IV = (RQ - Q) / 2;
    const int pairs = N * (N - 1) / 2;

    // Denominators are not tested: a zero one gives what IEEE arithmetic
    // gives, and the report shows it.
    using Wide = long double;
    const float rand = static_cast<Wide>(I + II) / static_cast<Wide>(pairs);
    const float pairbonds = static_cast<Wide>(PR + PC - 2 * P);
    const float nt12 = static_cast<Wide>(pairbonds) / static_cast<Wide>(PR + PC);
    const float approx = static_cast<Wide>(Z - std::min(ZR, ZC));
    const float t12minus = static_cast<Wide>(2 * Z - ZR - ZC);
    const float invrheit = static_cast<Wide>(pairbonds) / static_cast<Wide>(pairs - P);

    std::fputs("Rand Mesures of Similarity and dissimilarity\n", output);
    std::fputs("--------------------------------------------", output);
    std::fprintf(output, "\n I = %d   (Pairs in same class)\n", I);
    std::fprintf(output, "\n II = %d  (Pairs in different class)\n", II);
    std::fprintf(output,
                 "\n III = %d (Pairs in same class in matrix 1 and in diffrent class in matrix 2)\n", III);
    std::fprintf(output,
                 "\n IV = %d  (Pairs in same class in matrix 2 and in diffrent class in matrix 1)\n", IV);
    std::fprintf(output, "\n Rand Index = %f\n", rand);
    std::fputs("\n", output);
    std::fputs("Arabie and Boorman Mesures\n", output);
    std::fputs("--------------------------\n", output);
    std::fprintf(output, "1. PAIRBONDS = %f\n", pairbonds);
    std::fprintf(output, "\n6. 1-NT1+2   = %f\n", nt12);
    std::fprintf(output, "\n7. APPROX    = %f\n", approx);
    std::fprintf(output, "\n9. T12MINUS  = %f\n", t12minus);
    std::fprintf(output, "\n11. INVRHEIT = %f\n", invrheit);
}

bool write_report(const Data& data, const char* path) {
    std::FILE* output = std::fopen(path, "w");
    if (!output) {
        std::fprintf(stderr, "Cannot open output file %s", path);
        return false;
    }
    // Only a regular file is ours to remove after a failure; a device such
    // as /dev/full must stay.
    struct stat info;
    const bool regular = fstat(fileno(output), &info) == 0 && S_ISREG(info.st_mode);

    out_header(output);
    out_pdf(output, data, 0);
    out_pdf(output, data, 1);
    output_partcmp(output, data);
    bool failed = std::ferror(output) != 0;
    if (std::fclose(output) != 0) failed = true;
    if (!failed) return true;

    std::fprintf(stderr, "Cannot open output file %s", path);
    if (regular) std::remove(path);
    return false;
}

}  // namespace partcmp
