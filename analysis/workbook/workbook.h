#ifndef KORUVEX_ANALYSIS_WORKBOOK_WORKBOOK_H
#define KORUVEX_ANALYSIS_WORKBOOK_WORKBOOK_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/csv_table.h"
#include "matrix/pile_labels.h"
#include "matrix/sorting_table.h"
#include "matrix/square_table.h"

// A caller (the shell's "workbook") calls workbookOfSortings() for a PDF
// matrix or workbookOfTable() for an aggregate (at least 3 objects, its
// cells not all one value) and writes xlsxOf() (workbook_xlsx.h) to
// <name>.xlsx. The work stops early with Ctrl-C (interrupted()); its
// result is then to be thrown away.
//
// The study as one spreadsheet, its sheets made by the same functions as
// the files of the other analyses, so that they hold the same numbers:
// - "Similarity": how alike each pair is, the object names across and
//   down; for sortings the percentage of the people who sorted both
//   objects that put them in one pile, for an aggregate its cells as the
//   heat map reads them (percentages of the people for an M1 sum);
// - "Counts" (sortings): each pair in a row, with how many people sorted
//   both objects and how many of them put the two together;
// - "Groups" and, where piles have names, "Pile names": the groups and
//   piles files of the groups analysis;
// - "Cards" (sortings): the cards file of the stability analysis;
// - "People" (sortings): the people file of the consensus analysis.
// A sheet that does not apply to the study (Counts, Cards and People of an
// aggregate, Pile names without names) is left out; one that applies but
// cannot be made holds a note saying why in its first cell.

// How the Similarity sheet is shaded: from low (least alike) to high (most
// alike), which for dissimilarities is the smaller cell.
struct SimilarityScale {
    bool percent = false;  // the cells are percentages, shaded from 0 to 100
    double low = 0, high = 0;
};

// A sheet's rows are made one at a time as they are written, so that a
// large study's never are all at once; a sheet of a square table reads
// its cells, which must outlive it.
struct Sheet {
    std::string name;
    std::vector<std::string> header;
    std::size_t rows = 0;
    // Row k (0-based, below the header).
    std::function<std::vector<CsvCell>(std::size_t k)> row;
    std::string note;  // when not empty, the whole sheet: why it has no table
    // The first row and column name the objects and stay in view, and the
    // cells are shaded by scale.
    bool similarity = false;
    SimilarityScale scale;
};

struct Workbook {
    std::vector<Sheet> sheets;
};

// threads: how many the stability analysis may use (any number gives the
// same workbook).
Workbook workbookOfSortings(const SortingTable& sortings, const PileLabels& labels, std::size_t threads);

// people > 0: the cells of an M1 sum over that many people, shown as their
// percentage where each cell is such a count, as the heat map shows them.
Workbook workbookOfTable(const SquareTable& table, int people);

// The most rows and columns a sheet holds, its header row or column
// included.
const long long sheetRows_c = 1048576;
const int sheetColumns_c = 16384;

#endif
