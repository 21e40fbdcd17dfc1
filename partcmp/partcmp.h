#ifndef PARTCMP_PARTCMP_H
#define PARTCMP_PARTCMP_H

#include <cstdio>

// partcmp compares two partitions of the same objects. Each partition comes
// as a square co-occurrence matrix in a text file (cell i, j is 1 when
// objects i and j are in the same class); the report lists both rebuilt
// partitions, their table of counts, the Rand pair counts and index and five
// Arabie-Boorman measures.
//
// Every function prints its own messages and returns its outcome; none ends
// the process.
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
// and each cell must be a whole number text as strtod reads it.
ReadResult read_matrix(Data& data, const char* path, int which);

// False (after saying so) unless both matrices have the same size.
bool check_matrices_sizes(const Data& data);

// Rebuilds the partition of file `which` from its matrix into pdf_array and
// no_sets. Only cells equal to 1 join two objects.
void crt_pdf(Data& data, int which);

// The parts of the report, in the order they are written. Write errors are
// left in the stream's error indicator.
void out_header(std::FILE* output);
void out_pdf(std::FILE* output, const Data& data, int which);
void output_partcmp(std::FILE* output, const Data& data);

// Creates the report file at `path` and writes the whole report. On any
// failure to create, write or close it, says so on standard error, removes
// what was written and returns false.
bool write_report(const Data& data, const char* path);

}  // namespace partcmp

#endif
