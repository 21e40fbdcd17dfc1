#ifndef KORUVEX_SHELL_PRODUCT_H
#define KORUVEX_SHELL_PRODUCT_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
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
// cluster). Each product is a row of the table of verbs (verbs.cpp); every
// line it prints is made here from the row's words and files.

// What a product reads: the matrix and, once the need finiteCells is met,
// its cells, their reading and its object names as one square table, or
// once finiteSortings is met, the people's sortings with their names.
struct ProductInput {
    const std::string& name;
    const Matrix& matrix;
    SquareTable table;
    SortingTable sortings;
    bool readsTable = false;
};

// What a product makes: a report printed before any file is written, and
// the contents of the row's files, in the row's order.
struct ProductOutput {
    std::string report;
    std::vector<std::function<void(OutputFile& file)>> files;
};

struct Product;

// What a product needs of its matrix m: "" when m meets it, else the whole
// refusal line, worded for the product. The row lists its needs
// in the order they are tested; the first that is not met is printed and
// nothing is made.
using Need = std::string (*)(const Product& product, Matrix& m, ProductInput& input);

// The refusal of the first of needs that m does not meet, in their order;
// "" when it meets them all.
std::string firstRefusal(const std::vector<Need>& needs, const Product& product, Matrix& m, ProductInput& input);

namespace need {
// p x p, every row p cells long.
std::string square(const Product& product, Matrix& m, ProductInput& input);
// Summed from a Burton set.
std::string aggregate(const Product& product, Matrix& m, ProductInput& input);
// Every cell has a value (no_value.h): no pair that no person sorted.
std::string valuedPairs(const Product& product, Matrix& m, ProductInput& input);
// No cell is an infinity or NaN; fills the square table.
std::string finiteCells(const Product& product, Matrix& m, ProductInput& input);
// As finiteCells, but a cell without a value (NaN) passes: for a product
// that reads each pair over the people who sorted both.
std::string finiteOrMissingCells(const Product& product, Matrix& m, ProductInput& input);
// After finiteCells: some cells off the diagonal with a value, not all one
// value (or fewer than two objects).
std::string variedCells(const Product& product, Matrix& m, ProductInput& input);
// After finiteOrMissingCells: the pairs with a value join every object.
std::string joinedObjects(const Product& product, Matrix& m, ProductInput& input);
// Passes the PDF check (rectangular, category values in range).
std::string pdfData(const Product& product, Matrix& m, ProductInput& input);
// Not an aggregate: each row is a person's sorting.
std::string sortings(const Product& product, Matrix& m, ProductInput& input);
// No cell is an infinity or NaN; fills the sortings.
std::string finiteSortings(const Product& product, Matrix& m, ProductInput& input);
// As finiteSortings, but an object not sorted (NaN) passes.
std::string finiteOrUnsortedSortings(const Product& product, Matrix& m, ProductInput& input);
// A PDF matrix (as pdfData and finiteOrUnsortedSortings) or an aggregate
// (as square, finiteOrMissingCells and variedCells); fills the sortings or
// the table.
std::string pdfOrAggregate(const Product& product, Matrix& m, ProductInput& input);
// After pdfOrAggregate: at least 3 objects, refused in the product's act.
std::string threeObjectsOfEither(const Product& product, Matrix& m, ProductInput& input);
// After finiteSortings: at least 3 objects.
std::string threeObjects(const Product& product, Matrix& m, ProductInput& input);
// After finiteSortings: at least 3 people, refused in the product's act.
std::string threePeople(const Product& product, Matrix& m, ProductInput& input);
// After finiteSortings: at least 3 people who use more than one pile and
// fewer piles than objects.
std::string threePeopleSorted(const Product& product, Matrix& m, ProductInput& input);
// After finiteOrUnsortedSortings: every two people compared sorted at
// least 3 objects in common.
std::string sharedObjects(const Product& product, Matrix& m, ProductInput& input);
}  // namespace need

// The input file of another program, whose lines name the program and the
// file's short name as that program's users know them.
struct ProgramFile {
    const char* article;  // "a" HICLUS file
    const char* tag;      // "HCS" file
    bool blankLineAfterSaved;
};

struct Product {
    // What its files are: the "scaling" file and picture.
    std::string noun;
    // What a refused matrix cannot have done to it: "cannot scale it".
    std::string act;
    // Opens the line printed as the work begins: "Scaling" matrix 'x';
    // empty for no such line.
    std::string doing;
    std::vector<Need> needs;
    std::function<ProductOutput(const ProductInput& input)> make;
    // The extensions of its files after the matrix name, in the order make
    // fills them: ".svg" is a picture, anything else a file.
    std::vector<std::string> files;
    std::optional<ProgramFile> program;
    // The bytes the work needs beyond the matrix, at the least
    // (shell/memory_refusal.h); none for work whose size says nothing.
    std::function<std::uint64_t(const Matrix& m)> memory = nullptr;
};

// Makes the product of the entry called name_p, printing its refusal or
// its report and the lines that say where its files went: each file's
// saved or failed line, then "You will find it (them) in this directory"
// when one was written, then for another program's file the notes.
void makeProduct(const Product& product, const char* word, const std::string& name_p, MatrixPointer& entry,
                 std::FILE* out);

// The line that refuses a Burton set, which no product takes.
std::string setRefusal(const Product& product, const std::string& name);

#endif
