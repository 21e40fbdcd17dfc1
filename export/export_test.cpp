#include "export/export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "burton/test_matrices.h"
#include "matrix/matrix.h"
#include "tests/scratch_dir.h"

namespace {

using testmatrices::CellMatrix;

typedef ErrorCode (*Writer)(const Matrix& m, const char* name_p, std::FILE* out);

struct ExportCase {
    Writer writer;
    const char* extension;
    const char* kind;       // as the success line names the file
    const char* shortKind;  // as the failure line names it
};

const ExportCase exports[] = {
    {saveAsMinissa, ".mini", "MINISSA", "MINISSA"},
    {saveAsHcs, ".hcs", "HICLUS", "HCS"},
    {saveAsSpss, ".spss", "SPSS", "SPSS"},
};

std::string currentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Runs one export of m called name in folder; returns the file it wrote
// ("<missing>" when none) and what it printed.
struct Outcome {
    ErrorCode result;
    std::string file;
    std::string printed;
};

Outcome run(const ExportCase& e, const Matrix& m, const ScratchDir& folder, const std::string& name) {
    Outcome out;
    testing::internal::CaptureStdout();
    out.result = e.writer(m, folder.file(name).c_str(), stdout);
    out.printed = testing::internal::GetCapturedStdout();
    out.file = folder.read(name + e.extension);
    return out;
}

std::string successLines(const ExportCase& e, const std::string& name_p) {
    return std::string("Matrix '") + name_p + "' has been saved to " + e.kind + " file: " + name_p + e.extension +
           (e.writer == saveAsMinissa ? "\n\n" : "\n") + "You will find it in this directory: " + currentDirectory() +
           "\n" +
           "*** PLEASE NOTE THAT DISK FILES DO NOT SHOW UP IN MEMORY LISTINGS ***\n"
           "If you want to see what disk files you have, try 'dos dir/p/w'\n";
}

struct FileCase {
    std::vector<const char*> rows;
    const char* files[3];  // MINISSA, HICLUS, SPSS
};

TEST(ExportTest, WritesTheThreeFilesByteForByte) {
    const FileCase cases[] = {
        {{"0 1 2", "1 0 3", "2 3 0"},
         {"RUN NAME       KORUVEX MINISSA\nN OF STIMULI   3\nDIMENSIONS     2\nPARAMETERS     DATA(0)\n"
          "INPUT FORMAT   (2F5.2)\nCOMMENT        KORUVEX\nREAD MATRIX\n 1.00\n 2.00 3.00\n"
          "PRINT DATA      YES\nPLOT            ALL\nCOMPUTE\nFINISH\n",
          "RUN NAME       KORUVEX HICLUS\nN OF STIMULI   3\nINPUT FORMAT   (2F5.2)\nREAD MATRIX\n"
          " 1.00\n 2.00 3.00\nCOMPUTE\nFINISH\n",
          "DATA LIST FREE / t1 t2 t3  .\nBEGIN DATA.\n 0.00 1.00 2.00\n 1.00 0.00 3.00\n 2.00 3.00 0.00\n"
          "END DATA.\n"}},
        {{"4"},
         {"RUN NAME       KORUVEX MINISSA\nN OF STIMULI   1\nDIMENSIONS     2\nPARAMETERS     DATA(0)\n"
          "INPUT FORMAT   (0F5.2)\nCOMMENT        KORUVEX\nREAD MATRIX\n"
          "PRINT DATA      YES\nPLOT            ALL\nCOMPUTE\nFINISH\n",
          "RUN NAME       KORUVEX HICLUS\nN OF STIMULI   1\nINPUT FORMAT   (0F5.2)\nREAD MATRIX\nCOMPUTE\nFINISH\n",
          "DATA LIST FREE / t1  .\nBEGIN DATA.\n 4.00\nEND DATA.\n"}},
        // Values of 10 or more and negative values overflow their F5.2
        // field and are written so all the same.
        {{"0.25 7", "12.5 -0.5"},
         {"RUN NAME       KORUVEX MINISSA\nN OF STIMULI   2\nDIMENSIONS     2\nPARAMETERS     DATA(0)\n"
          "INPUT FORMAT   (1F5.2)\nCOMMENT        KORUVEX\nREAD MATRIX\n 12.50\n"
          "PRINT DATA      YES\nPLOT            ALL\nCOMPUTE\nFINISH\n",
          "RUN NAME       KORUVEX HICLUS\nN OF STIMULI   2\nINPUT FORMAT   (1F5.2)\nREAD MATRIX\n 12.50\n"
          "COMPUTE\nFINISH\n",
          "DATA LIST FREE / t1 t2  .\nBEGIN DATA.\n 0.25 7.00\n 12.50 -0.50\nEND DATA.\n"}},
    };
    ScratchDir folder;
    ASSERT_TRUE(folder.ok());
    int n = 0;
    for (const FileCase& c : cases) {
        const CellMatrix m(c.rows, true);
        const std::string name = "data" + std::to_string(++n) + ".m1.agg";
        for (int k = 0; k < 3; ++k) {
            Outcome out = run(exports[k], m, folder, name);
            EXPECT_EQ(out.result, noError_c);
            EXPECT_EQ(out.file, c.files[k]) << name << exports[k].extension;
            EXPECT_EQ(out.printed, successLines(exports[k], folder.file(name)));
        }
    }
}

TEST(ExportTest, RefusesWithoutTouchingAnyFile) {
    ScratchDir folder;
    ASSERT_TRUE(folder.ok());
    const CellMatrix pdfData({"1 2 1", "2 1 1"}, false);
    const CellMatrix notSquareAggregate({"1 2 1", "2 1 1"}, true);
    // p x p, but a row added later is short: read by position, the deck
    // would not match its format card.
    const CellMatrix raggedAggregate({"1 2 1", "2 1", "1 1 1"}, true);
    const CellMatrix square({"1 2", "2 1"}, false);
    for (const ExportCase& e : exports) {
        // Nothing made: the square test comes first.
        for (const Matrix* m : {static_cast<const Matrix*>(&pdfData), static_cast<const Matrix*>(&notSquareAggregate),
                                static_cast<const Matrix*>(&raggedAggregate)}) {
            Outcome out = run(e, *m, folder, "data");
            EXPECT_EQ(out.result, matrixNotSquare_c);
            EXPECT_EQ(out.file, "<missing>");
            EXPECT_EQ(out.printed, "");
        }
        // An earlier file keeps its content.
        folder.write(std::string("square") + e.extension, "earlier");
        Outcome out = run(e, square, folder, "square");
        EXPECT_EQ(out.result, matrixNotAggregated_c);
        EXPECT_EQ(out.file, "earlier");
        EXPECT_EQ(out.printed, "");
    }
}

TEST(ExportTest, ReportsFileThatCannotBeCreated) {
    ScratchDir folder;
    const CellMatrix m({"0 1", "1 0"}, true);
    for (const ExportCase& e : exports) {
        Outcome out = run(e, m, folder, "missing/data");
        EXPECT_EQ(out.result, noError_c);
        EXPECT_EQ(out.file, "<missing>");
        EXPECT_EQ(out.printed, std::string("Failed to create ") + e.shortKind + " file - is your disk full?\n");
    }
}

TEST(ExportTest, ReportsFileThatCannotBeWritten) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ScratchDir folder;
    const std::string name_p = folder.file("full");
    const CellMatrix m({"0 1", "1 0"}, true);
    for (const ExportCase& e : exports) {
        ASSERT_EQ(symlink("/dev/full", (name_p + e.extension).c_str()), 0);
        testing::internal::CaptureStdout();
        EXPECT_EQ(e.writer(m, name_p.c_str(), stdout), noError_c);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Failed to create ") + e.shortKind + " file - is your disk full?\n");
    }
}

TEST(ExportTest, LeavesTheMatrixUnchanged) {
    const CellMatrix m({"0 1.234", "1.234 0"}, true);
    ScratchDir folder;
    for (const ExportCase& e : exports) run(e, m, folder, "data");
    EXPECT_EQ(testmatrices::cells(m), (testmatrices::Cells{{0, 1.234}, {1.234, 0}}));
}

}  // namespace
