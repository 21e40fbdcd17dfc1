#ifndef KORUVEX_EXPORT_MATRIX_CSV_H
#define KORUVEX_EXPORT_MATRIX_CSV_H

#include "matrix/sorting_table.h"
#include "matrix/square_table.h"

class OutputFile;

// A matrix with its names as a CSV table, for a spreadsheet or for open to
// read again: RFC 4180 (names through base/csv_field.h, lines ended by CR
// LF), UTF-8 after a byte-order mark, by which spreadsheets know it. Each
// number is the shortest text that reads back as the same double; a cell
// without a value (matrix/no_value.h) is empty. Cells must be finite or
// NaN.

// A square matrix: a first line of an empty corner cell and the objects'
// names (or numbers), then a row per object, its name first; the
// diagonal as it is, so that open takes the reading from it (see
// squareCsvKeepsReading).
void writeSquareCsv(OutputFile& file, const SquareTable& table);

// The people's sortings: a first line of "person" (which tells open that
// people run down) and the objects' names (or numbers), then a row per
// person, the name first ("person k" when the study names nobody: a number
// could be read as an object's), each cell the person's pile value.
void writeSortingsCsv(OutputFile& file, const SortingTable& table);

// Whether open will read the square table's file the way table reads:
// open reads a table whose diagonal is all 0 as dissimilarities and any
// other as proximities.
bool squareCsvKeepsReading(const SquareTable& table);

#endif
