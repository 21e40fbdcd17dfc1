#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/consensus/consensus.h"
#include "analysis/heatmap/heat_map.h"
#include "analysis/scaling/scaling.h"
#include "base/output_file.h"
#include "export/export.h"
#include "shell/product.h"

namespace {

// The file body that writes text as it stands.
std::function<void(OutputFile&)> textFile(std::string text) {
    // The closure owns the text. The parameter is gone once textFile returns and the body runs
    // only later, so capturing by reference would leave it dangling.
    return [text = std::move(text)](OutputFile& file) { file.put(text); };
}

// The file body that writes one of the export formats of m.
std::function<void(OutputFile&)> exportFile(void (*write)(OutputFile&, const Matrix&), const Matrix& m) {
    // Unlike textFile, this keeps only a reference to the matrix and formats it when the body
    // runs. The matrix must therefore stay alive and unchanged until the file has been written.
    return [write, &m](OutputFile& file) { write(file, m); };
}

// Shared by the mini, hcs and spss rows, which store a pointer to it; the other rows have null
// notes.
const char exportNotes_c[] =
    "*** PLEASE NOTE THAT DISK FILES DO NOT SHOW UP IN MEMORY LISTINGS ***\n"
    "If you want to see what disk files you have, try 'dos dir/p/w'\n";

}  // namespace

// One row per product; see product.h for how to add one.
const std::vector<Product> products_c = {
    {
        "mini",
        "'%s' is a set a burton matrices - you can only generate a MINISSA file\n"
        "if the matrix is a single matrix and is square\n",
        {{Need::square, "Matrix '%s' is not square - cannot generate MINISSA file\n"},
         {Need::aggregate, "Matrix '%s' is not an aggregation of burton matrices no MINISSA file made\n"}},
        nullptr,
        [](const ProductInput& in) {
            // The row does not list finiteCells, so in.table is not filled for it and only
            // in.matrix may be used here. The body refers to the matrix itself, not to the
            // ProductInput, so it does not matter if the input is gone when the file is written.
            return ProductOutput{"", {exportFile(writeMinissa, in.matrix)}};
        },
        {{".mini", "Matrix '%s' has been saved to MINISSA file: %s\n\n",
          "Failed to create MINISSA file - is your disk full?\n"}},
        exportNotes_c,
    },
    {
        "hcs",
        "'%s' is a set a burton matrices - you can only generate a HICLUS file\n"
        "if the matrix is a single matrix and is square\n",
        {{Need::square, "Matrix '%s' is not square - cannot generate HCS file\n"},
         {Need::aggregate, "Matrix '%s' is not an aggregation of burton matrices no HCS file made\n"}},
        nullptr,
        [](const ProductInput& in) {
            // The needs are tested in the order listed, so a matrix that fails both gets only the
            // first message: a PDF matrix of 2 rows and 3 columns is reported as not square, and
            // nothing is said about aggregation.
            return ProductOutput{"", {exportFile(writeHcs, in.matrix)}};
        },
        {{".hcs", "Matrix '%s' has been saved to HICLUS file: %s\n",
          "Failed to create HCS file - is your disk full?\n"}},
        exportNotes_c,
    },
    {
        "spss",
        "'%s' is a set a burton matrices - you can only generate an SPSS file\n"
        "if the matrix is a single matrix and is square\n",
        {{Need::square, "Matrix '%s' is not square - cannot generate SPSS file\n"},
         {Need::aggregate, "Matrix '%s' is not an aggregation of burton matrices no SPSS file made\n"}},
        nullptr,
        [](const ProductInput& in) {
            // The failure text has no place for the file name that product.h says it is given; a
            // printf-style call ignores the surplus argument.
            return ProductOutput{"", {exportFile(writeSpss, in.matrix)}};
        },
        {{".spss", "Matrix '%s' has been saved to SPSS file: %s\n",
          "Failed to create SPSS file - is your disk full?\n"}},
        exportNotes_c,
    },
    {
        "scale",
        "'%s' is a set of burton matrices - sum it first to scale it\n",
        {{Need::square, "Matrix '%s' is not square - cannot scale it\n"},
         {Need::aggregate, "Matrix '%s' is not an aggregation of burton matrices - cannot scale it\n"},
         {Need::finiteCells,
          "Matrix '%s' has a value at row %d, column %d that is not a finite number - cannot scale it\n"},
         {Need::variedCells, "Matrix '%s' has all its off-diagonal cells equal - cannot scale it\n"}},
        "Scaling matrix '%s', read as %s\n",
        [](const ProductInput& in) {
            // finiteCells has filled in.table, and variedCells must stay after it because it
            // relies on those cells. variedCells also accepts fewer than two objects, so scale can
            // be handed a table that small.
            const ScalingResult result = scale(in.table);
            // Both file texts are complete before any file is opened for them, so a scaling that
            // is interrupted leaves no partial file. They also no longer depend on result, which
            // ends with this function.
            return ProductOutput{scaleReport(result), {textFile(scaleCsv(result)), textFile(scaleSvg(result))}};
        },
        {{".scale.csv", "Matrix '%s' has been saved to scaling file: %s\n",
          "Failed to create scaling file '%s' - is your disk full?\n"},
         {".scale.svg", "Matrix '%s' has been saved to scaling picture: %s\n",
          "Failed to create scaling picture '%s' - is your disk full?\n"}},
        nullptr,
    },
    {
        "cluster",
        "'%s' is a set of burton matrices - sum it first to cluster it\n",
        {{Need::square, "Matrix '%s' is not square - cannot cluster it\n"},
         {Need::aggregate, "Matrix '%s' is not an aggregation of burton matrices - cannot cluster it\n"},
         {Need::finiteCells,
          "Matrix '%s' has a value at row %d, column %d that is not a finite number - cannot cluster it\n"},
         {Need::variedCells, "Matrix '%s' has all its off-diagonal cells equal - cannot cluster it\n"}},
        "Clustering matrix '%s', read as %s\n",
        [](const ProductInput& in) {
            // A cell that is not finite stops the product before this point. An aggregate 'odd' of
            // 2 by 2 with a NaN in the first cell of its second row is refused with "row 2, column
            // 1".
            const ClusteringResult result = cluster(in.table);
            // The csv text must come before the svg text, as in the file list below; swapped, each
            // would land under the other's extension.
            return ProductOutput{clusterReport(result), {textFile(clusterCsv(result)), textFile(clusterSvg(result))}};
        },
        {{".cluster.csv", "Matrix '%s' has been saved to clustering file: %s\n",
          "Failed to create clustering file '%s' - is your disk full?\n"},
         {".cluster.svg", "Matrix '%s' has been saved to clustering picture: %s\n",
          "Failed to create clustering picture '%s' - is your disk full?\n"}},
        nullptr,
    },
    {
        "heatmap",
        "'%s' is a set of burton matrices - sum it first to draw its heat map\n",
        {{Need::square, "Matrix '%s' is not square - cannot draw its heat map\n"},
         {Need::aggregate, "Matrix '%s' is not an aggregation of burton matrices - cannot draw its heat map\n"},
         {Need::finiteCells,
          "Matrix '%s' has a value at row %d, column %d that is not a finite number - cannot draw its heat map\n"},
         {Need::variedCells, "Matrix '%s' has all its off-diagonal cells equal - cannot draw its heat map\n"}},
        "Drawing the heat map of matrix '%s', read as %s\n",
        [](const ProductInput& in) {
            // An M1 sum counts people: its cells read best as their share.
            const int people = in.matrix.getDescription() == burtonM1_c ? in.matrix.getNumberOfAggregations() : 0;
            // For an M1 sum of 20 matrices people is 20, so a cell of 15 can be read as 15 of 20,
            // or 75 percent. Other kinds pass 0, giving no number to take a share of.
            return ProductOutput{"", {textFile(heatMapSvg(in.table, people))}};
        },
        {{".heatmap.svg", "Matrix '%s' has been saved to heat map picture: %s\n",
          "Failed to create heat map picture '%s' - is your disk full?\n"}},
        nullptr,
    },
    {
        "consensus",
        "'%s' is a set of burton matrices - a consensus needs the sortings of a PDF matrix\n",
        {{Need::sortings, "Matrix '%s' is an aggregate - a consensus needs the sortings of a PDF matrix\n"},
         {Need::pdfData, "Matrix '%s' is not in PDF format\n"},
         {Need::finiteSortings,
          "Matrix '%s' has a value at row %d, column %d that is not a finite number - cannot find a consensus\n"},
         {Need::threeObjects, "Matrix '%s' has %d objects - a consensus needs at least 3\n"},
         {Need::threePeopleSorted,
          "Matrix '%s' has %d people left once those who put every object in one pile or every object alone\n"
          "are left out - a consensus needs at least 3\n"}},
        "Finding the consensus of the sortings in matrix '%s'\n",
        [](const ProductInput& in) {
            // This row works on people's sortings, so it refuses aggregates where the others
            // require them, and finiteSortings fills in.sortings in place of the table. The counts
            // come last because they need those sortings: 2 people sorting 2 objects are refused
            // for "2 objects", while 2 people sorting 3 objects as 1 1 2 and 1 2 2 pass that need
            // and are refused for "2 people".
            const ConsensusResult result = consensus(in.sortings);
            // The two csv files share the same success wording, so the messages would not reveal a
            // swapped order; only the file names tell them apart.
            return ProductOutput{
                consensusReport(result),
                {textFile(peopleCsv(result)), textFile(consensusCsv(result)), textFile(consensusSvg(result))}};
        },
        {{".people.csv", "Matrix '%s' has been saved to consensus file: %s\n",
          "Failed to create consensus file '%s' - is your disk full?\n"},
         {".consensus.csv", "Matrix '%s' has been saved to consensus file: %s\n",
          "Failed to create consensus file '%s' - is your disk full?\n"},
         {".consensus.svg", "Matrix '%s' has been saved to consensus picture: %s\n",
          "Failed to create consensus picture '%s' - is your disk full?\n"}},
        nullptr,
    },
};
