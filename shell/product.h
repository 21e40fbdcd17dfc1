#ifndef KORUVEX_SHELL_PRODUCT_H
#define KORUVEX_SHELL_PRODUCT_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "matrix/matrix.h"
#include "matrix/sorting_table.h"
#include "matrix/square_table.h"
#include "shell/symbol_table.h"

class OutputFile;

// A product: what an operation word makes of one matrix in memory and
// writes to files named after it, such as an input file for another
// program (mini, hcs, spss) or an analysis with its report (scale,
// cluster). Each product is one row of products_c (products.cpp), holding
// every message it prints.
//
// To add a product: write the work in a file of its own on the floor
// where it belongs (export/, analysis/, ...), add its row to products_c,
// and list its refusals. Its word becomes an operation after "->".

// What a product needs of its matrix. The row lists what it needs in the
// order the needs are tested; the first need the matrix does not meet
// prints its message, and nothing is made.
enum class Need {
    square,             // p x p, every row p cells long
    aggregate,          // summed from a Burton set
    finiteCells,        // no cell is an infinity or NaN; fills ProductInput::table
    pdfData,            // passes the PDF check (rectangular, category values in range)
    variedCells,        // after finiteCells: cells off the diagonal not all one value (or fewer than two objects)
    sortings,           // not an aggregate: each row is a person's sorting
    finiteSortings,     // no cell is an infinity or NaN; fills ProductInput::sortings
    threeObjects,       // after finiteSortings: at least 3 objects (the count goes to the message)
    threePeopleSorted,  // after finiteSortings: at least 3 people who use more than one pile and
                        // fewer piles than objects (the count goes to the message)
};

struct Refusal {
    Need need;
    // Takes the matrix name; for finiteCells and finiteSortings also the
    // row and the column of the first cell that is not a finite number, for
    // threeObjects and threePeopleSorted the count.
    const char* message;
};

// A file a product writes: the matrix name plus extension.
struct ProductFile {
    const char* extension;
    const char* success;  // takes the matrix name and the file name
    const char* failure;  // takes the file name
};

// What a product reads: the matrix and, when the row needs finiteCells,
// its cells, their reading and its object names as one square table, or
// when it needs finiteSortings, the people's sortings with their names.
struct ProductInput {
    const std::string& name;
    const Matrix& matrix;
    SquareTable table;
    SortingTable sortings;
};

// What a product makes: a report printed before any file is written, and
// the contents of the row's files, in the row's order.
struct ProductOutput {
    std::string report;
    std::vector<std::function<void(OutputFile& file)>> files;
};

struct Product {
    const char* word;
    // The entry is a Burton set: every product works on a single matrix.
    const char* setMessage;
    std::vector<Refusal> refusals;
    // Printed once the matrix is accepted, before the work begins, with
    // the matrix name and how its cells read; null for none.
    const char* startMessage;
    ProductOutput (*make)(const ProductInput& input);
    std::vector<ProductFile> files;
    // Printed after the directory line when a file was written; null for
    // none.
    const char* notes;
};

extern const std::vector<Product> products_c;

// Makes the product of the entry called name_p, printing its refusal or
// its report and the lines that say where its files went: each file's
// success or failure line, then "You will find it (them) in this
// directory" when one was written, then the notes.
void makeProduct(const Product& product, const std::string& name_p, MatrixPointer& entry, std::FILE* out);

#endif
