#include "shell/verbs.h"

#include <memory>
#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/consensus/consensus.h"
#include "analysis/groups/groups.h"
#include "analysis/heatmap/heat_map.h"
#include "analysis/report/report.h"
#include "analysis/scaling/scaling.h"
#include "analysis/stability/stability.h"
#include "analysis/workbook/workbook.h"
#include "analysis/workbook/workbook_xlsx.h"
#include "base/interruption.h"
#include "base/output_file.h"
#include "base/thread_pool.h"
#include "export/export.h"
#include "export/matrix_csv.h"
#include "shell/commands.h"
#include "shell/memory_refusal.h"
#include "shell/operations.h"

namespace {

// The file body that writes text as it stands.
std::function<void(OutputFile&)> textFile(std::string text) {
    return [text = std::move(text)](OutputFile& file) { file.put(text); };
}

Action command(const char* word, void (*run)(Session&), Argument argument, const char* help, Cost cost = Cost::light) {
    return {word, Command{run, argument, help}, cost};
}

Action operation(const char* word, Operation apply) { return {word, apply, Cost::light}; }

Action product(const char* word, Product made, Cost cost = Cost::light) { return {word, std::move(made), cost}; }

// The input file of another program, written by write: the matrix name
// and "." word, made of a square aggregate.
Action programFile(const char* word, const char* program, ProgramFile words,
                   void (*write)(OutputFile& file, const Matrix& m)) {
    Product made{program,
                 std::string("generate ") + words.tag + " file",
                 "",
                 {need::square, need::aggregate, need::valuedPairs},
                 [write](const ProductInput& in) {
                     const Matrix* m = &in.matrix;
                     return ProductOutput{"", {[write, m](OutputFile& file) { write(file, *m); }}};
                 },
                 {std::string(".") + word},
                 words};
    return product(word, std::move(made));
}

// An analysis of a square aggregate, its cells read as the matrix says.
Product squareAnalysis(const char* noun, const char* act, const char* doing,
                       std::function<ProductOutput(const ProductInput&)> make, std::vector<std::string> files,
                       std::uint64_t (*memory)(const Matrix&),
                       std::vector<Need> needs = {need::square, need::aggregate, need::finiteCells,
                                                  need::variedCells}) {
    return {noun, act, doing, std::move(needs), std::move(make), std::move(files), std::nullopt, memory};
}

// A sum as its square table, any other matrix as its people's sortings
// (rows of one length, as open reads them); a cell without a value passes
// (it is written empty), an infinity does not.
std::string squareOrSortings(const Product& product, Matrix& m, ProductInput& input) {
    return firstRefusal(m.isAggregated() ? std::vector<Need>{need::square, need::finiteOrMissingCells}
                                         : std::vector<Need>{need::pdfData, need::finiteOrUnsortedSortings},
                        product, m, input);
}

// The matrix as a table with its names, as open reads it back.
Product matrixCsv() {
    return {"CSV",
            "write it as a CSV table",
            "",
            {squareOrSortings},
            [](const ProductInput& in) {
                if (!in.readsTable) {
                    const SortingTable* rows = &in.sortings;
                    return ProductOutput{"", {[rows](OutputFile& file) { writeSortingsCsv(file, *rows); }}};
                }
                // Open takes a square table's reading from its diagonal.
                std::string report;
                if (!squareCsvKeepsReading(in.table))
                    report = "Warning: the diagonal of '" + std::string(in.name.c_str()) + "' is " +
                             (in.table.proximity ? "" : "not ") + "all 0, so open will read " +
                             std::string(in.name.c_str()) + ".matrix.csv as " +
                             (in.table.proximity ? "dissimilarities" : "proximities") + "\n";
                const SquareTable* table = &in.table;
                return ProductOutput{report, {[table](OutputFile& file) { writeSquareCsv(file, *table); }}};
            },
            {".matrix.csv"},
            std::nullopt};
}

}  // namespace

const std::vector<Action> actions = {
    // The commands, in the order of the help text.
    command("help", helpCommand, Argument::none,
            "help          - provides this help text (but you already know that)\n"),
    command("list", listCommand, Argument::none,
            "list          - list the names of all current matrices that are in memory\n"),
    command("show", showCommand, Argument::name,
            "show          - display the contents of a matrix that is in memory\n"),
    command("input", inputCommand, Argument::none,
            "input         - enter a PDF or ANTHROPAC matrix from a file or manually\n"
            "                or ADD further replications/sortings to a matrix in memory\n"),
    // Not in the help text, which keeps its lines; README and the manual page tell it.
    command("open", openCommand, Argument::fileName, ""),
    command("saveall", saveallCommand, Argument::none, "saveall       - save all matrices in memory to disk\n",
            Cost::savesAll),
    command("dos", dosCommand, Argument::commandLine, "dos           - execute a DOS command (Eg: dos dir/w)\n"),
    command("remove", removeCommand, Argument::name, "remove        - remove a single matrix from memory\n"),
    command("exit", exitCommand, Argument::none,
            "\n"
            "exit          - entering the string 'exit' lets you exit the program\n"
            "                and gives you the option of saving all your matrices to disk\n",
            Cost::savesAll),

    // The shell's own operations.
    operation("m1", [](Session& k, std::string& n, MatrixPointer& e) { applyBurton(k, n, e, 1); }),
    operation("m2", [](Session& k, std::string& n, MatrixPointer& e) { applyBurton(k, n, e, 2); }),
    operation("m3", [](Session& k, std::string& n, MatrixPointer& e) { applyBurton(k, n, e, 3); }),
    operation("m4", [](Session& k, std::string& n, MatrixPointer& e) { applyBurton(k, n, e, 4); }),
    operation("sum", applySum),
    operation("dissim", applyDissim),
    operation("save", [](Session& k, std::string& n, MatrixPointer& e) { applySave(k, n, e); }),

    // The products: the input files of other programs, then the analyses.
    programFile("mini", "MINISSA", {"a", "MINISSA", true}, writeMinissa),
    programFile("hcs", "HICLUS", {"a", "HCS", false}, writeHcs),
    programFile("spss", "SPSS", {"an", "SPSS", false}, writeSpss),
    product("scale",
            squareAnalysis(
                "scaling", "scale it", "Scaling",
                [](const ProductInput& in) {
                    const ScalingResult result = scale(in.table);
                    return ProductOutput{scaleReport(result), {textFile(scaleCsv(result)), textFile(scaleSvg(result))}};
                },
                {".scale.csv", ".scale.svg"}, scaleNeeds,
                // A pair without a value is left out of the fit.
                {need::square, need::aggregate, need::finiteOrMissingCells, need::joinedObjects, need::variedCells}),
            Cost::heavy),
    product("cluster",
            squareAnalysis("clustering", "cluster it", "Clustering",
                           [](const ProductInput& in) {
                               auto result = std::make_shared<const ClusteringResult>(cluster(in.table));
                               // The CSV is written as it is made: it is the largest by far.
                               auto csv = [result](OutputFile& file) {
                                   clusterCsv(*result, [&](const std::string& text) { file.put(text); });
                               };
                               return ProductOutput{clusterReport(*result), {csv, textFile(clusterSvg(*result))}};
                           },
                           {".cluster.csv", ".cluster.svg"}, clusterNeeds,
                           // Linkages are over the pairs with a value.
                           {need::square, need::aggregate, need::finiteOrMissingCells, need::variedCells}),
            Cost::heavy),
    product("heatmap",
            squareAnalysis("heat map", "draw its heat map", "Drawing the heat map of",
                           [](const ProductInput& in) {
                               // An M1 sum counts people: its cells read best as their share.
                               const int people =
                                   in.matrix.getDescription() == burtonM1_c ? in.matrix.getNumberOfAggregations() : 0;
                               return ProductOutput{"", {textFile(heatMapSvg(in.table, people))}};
                           },
                           {".heatmap.svg"}, heatMapNeeds,
                           // A pair without a value is drawn as such.
                           {need::square, need::aggregate, need::finiteOrMissingCells, need::variedCells}),
            Cost::heavy),
    product("consensus", {"consensus",
                          "find a consensus",
                          "Finding the consensus of the sortings in",
                          {need::sortings, need::pdfData, need::finiteOrUnsortedSortings, need::threeObjects,
                           need::threePeopleSorted, need::sharedObjects},
                          [](const ProductInput& in) {
                              const ConsensusResult result = consensus(in.sortings);
                              return ProductOutput{consensusReport(result),
                                                   {textFile(peopleCsv(result)), textFile(consensusCsv(result)),
                                                    textFile(consensusSvg(result))}};
                          },
                          {".people.csv", ".consensus.csv", ".consensus.svg"},
                          std::nullopt,
                          consensusNeeds}),
    product("groups",
            {"groups",
             "find its groups",
             "Finding the groups of",
             {need::pdfOrAggregate, need::threeObjectsOfEither},
             [](const ProductInput& in) {
                 const GroupsResult result =
                     in.readsTable ? groupsOfTable(in.table) : groupsOfSortings(in.sortings, in.matrix.pileLabels());
                 if (interrupted()) return ProductOutput{};
                 ProductOutput made{groupsReport(result), {textFile(groupsCsv(result)), textFile(groupsSvg(result))}};
                 // Without pile names there is no piles file, the last of the row's.
                 const std::string piles = pilesCsv(result);
                 if (!piles.empty()) made.files.push_back(textFile(piles));
                 return made;
             },
             {".groups.csv", ".groups.svg", ".piles.csv"},
             std::nullopt},
            Cost::heavy),
    product("workbook",
            {"workbook",
             "make its workbook",
             "Making the workbook of",
             {need::pdfOrAggregate, need::threeObjectsOfEither},
             [](const ProductInput& in) {
                 // An M1 sum counts people, as the heat map reads it.
                 const int people = in.matrix.getDescription() == burtonM1_c ? in.matrix.getNumberOfAggregations() : 0;
                 auto book = std::make_shared<const Workbook>(
                     in.readsTable ? workbookOfTable(in.table, people)
                                   : workbookOfSortings(in.sortings, in.matrix.pileLabels(), usableCores()));
                 if (interrupted()) return ProductOutput{};
                 const std::string target = in.name + ".xlsx";
                 return ProductOutput{"", {[book, target](OutputFile& file) {
                                          const XlsxBytes made = xlsxOf(*book, target);
                                          if (made.error != 0)
                                              file.failWith(made.error);
                                          else
                                              file.put(made.bytes);
                                      }}};
             },
             {".xlsx"},
             std::nullopt,
             [](const Matrix& m) -> std::uint64_t { return m.isAggregated() ? 0 : consensusNeeds(m); }},
            Cost::heavy),
    product(
        "stability",
        {"stability analysis",
         "judge its stability",
         "Judging the stability of",
         {need::sortings, need::pdfData, need::finiteOrUnsortedSortings, need::threeObjectsOfEither, need::threePeople},
         [](const ProductInput& in) {
             const StabilityResult result = stabilityOf(in.sortings, usableCores());
             if (interrupted()) return ProductOutput{};
             ProductOutput made{stabilityReport(result),
                                {textFile(supportCsv(result)), textFile(cardsCsv(result)),
                                 textFile(sampleSizeCsv(result)), textFile(stabilitySvg(result))}};
             // Without a map there is no ellipses picture, the last of the row's.
             const std::string ellipses = ellipsesSvg(result);
             if (!ellipses.empty()) made.files.push_back(textFile(ellipses));
             return made;
         },
         {".support.csv", ".cards.csv", ".samplesize.csv", ".stability.svg", ".ellipses.svg"},
         std::nullopt},
        Cost::heavy),
    product("csv", matrixCsv()),
    product("report",
            {"report",
             "make its report",
             "Making the report of",
             {need::sortings, need::pdfData, need::finiteOrUnsortedSortings, need::threeObjects},
             [](const ProductInput& in) {
                 std::string page = studyReportHtml(in.sortings, in.matrix.pileLabels(), {in.name, koruvexVersion_c});
                 if (interrupted()) return ProductOutput{};
                 return ProductOutput{"", {textFile(std::move(page))}};
             },
             {".report.html"},
             std::nullopt,
             consensusNeeds},
            Cost::heavy),
};

void Action::apply(Session& shell, std::string& name_p, MatrixPointer& entry) const {
    if (const Product* made = product())
        makeProduct(*made, actionName_p, name_p, entry, shell.out());
    else if (const Operation* own = std::get_if<Operation>(&action))
        (*own)(shell, name_p, entry);
}
