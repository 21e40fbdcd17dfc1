#ifndef PARTCMP_PARTCMP_H
#define PARTCMP_PARTCMP_H

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// partcmp compares two partitions of the same objects. Each partition comes
// as a square co-occurrence matrix in a text file (cell i, j is 1 when
// objects i and j are in the same class); the report lists both rebuilt
// partitions, their table of counts, the Rand pair counts and index and five
// Arabie-Boorman measures.
//
// A run reads both inputs (read_matrix, check_matrices_sizes), computes
// (crt_pdf, compare_partitions) and only then writes (write_report). Every
// function prints its own messages, each a whole line, and returns its
// outcome; none ends the process. Of koruvex it uses only the ground floor
// (base/): its files are opened and written as koruvex's are.
namespace partcmp {

const int maxSize_c = 99;  // largest matrix, in lines and in cells per line

// Everything one comparison works on. File 0 is the first file named on the
// command line (matrix file A), file 1 the second (matrix file B). Rows,
// columns and objects count from 1; index 0 is unused.
struct Data {
    double input_matrices[2][maxSize_c + 1][maxSize_c + 1] = {};
    int matrix_size[2] = {};
    int pdf_array[2][maxSize_c + 1] = {};  // category of each object; 0 = none
    int no_sets[2] = {};                   // categories handed out
    // Which file each matrix came from, so that the report never replaces
    // one; not known for matrix text read from memory.
    struct Source {
        bool known = false;
        dev_t device = 0;
        ino_t inode = 0;
    } source[2];
};

enum ReadResult {
    readOk_c = 0,
    cannotOpen_c,
    notSquare_c,
    notANumber_c,
    tooLarge_c,
};

// "USAGE : ..." on standard error.
void print_usage();

// Reads matrix file `which` (0 or 1) from `path` into `data` and sets its
// size. Cells are separated by blanks or tabs, carriage returns are ignored
// and each cell must be a decimal number (read_decimal). The file is opened
// without waiting: a FIFO nobody writes to reads as an empty file.
ReadResult read_matrix(Data& data, const char* path, int which);

// The same for matrix text already in memory; `path` only names it in the
// messages.
ReadResult read_matrix_text(Data& data, const std::string& text, const char* path, int which);

// False (after saying so) unless both matrices have the same size.
bool check_matrices_sizes(const Data& data);

// Rebuilds the partition of file `which` from its matrix into pdf_array and
// no_sets. Only cells equal to 1 join two objects.
void crt_pdf(Data& data, int which);

// The cross-table of the two rebuilt partitions and every figure the report
// gives, as it gives them.
struct Comparison {
    int columns = 0;  // C: categories of file A
    int rows = 0;     // R: categories of file B
    // count[r][c]: objects in category c of file A and r of file B; index 0
    // is unused. An object without a category in either file is in no cell.
    std::vector<std::vector<int>> count;
    std::vector<int> rowTotal, columnTotal;

    // Sums over the cells n: N of n, S of n(n - 1), Q of n squared, P of the
    // pairs n(n - 1)/2; RQ, CQ the squared row and column totals, PR, PC
    // their pairs; Z, ZR, ZC the non-zero cells, rows and columns.
    int N = 0, S = 0, Q = 0, RQ = 0, CQ = 0, P = 0, PR = 0, PC = 0, Z = 0, ZR = 0, ZC = 0;

    // Pairs of objects together in both, apart in both, together only in
    // file A, together only in file B.
    int I = 0, II = 0, III = 0, IV = 0;

    // Zero denominators are not tested: they give what IEEE arithmetic
    // gives, and the report shows it.
    float rand = 0, pairbonds = 0, nt12 = 0, approx = 0, t12minus = 0, invrheit = 0;
};

// Cross-tabulates the partitions crt_pdf rebuilt. Reads `data` only.
Comparison compare_partitions(const Data& data);

// The parts of the report, in the order they are written. Write errors are
// left in the stream's error indicator.
void out_header(std::FILE* output);
void out_pdf(std::FILE* output, const Data& data, int which);
void output_partcmp(std::FILE* output, const Comparison& comparison);

// The whole report, to an open stream.
void out_report(std::FILE* output, const Data& data, const Comparison& comparison);

// Writes the whole report to the file at `path`, as a whole or not at all
// (base/output_file.h): on any failure an earlier file of that name is left
// as it was, and standard error says so. A path that names one of the
// matrix files, by any name, is refused.
bool write_report(const Data& data, const Comparison& comparison, const char* path);

}  // namespace partcmp

#endif
