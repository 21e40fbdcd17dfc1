#include "export/export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/output_file.h"
#include "matrix/matrix.h"
#include "measures/test_matrices.h"
#include "tests/scratch_dir.h"

namespace {

using testmatrices::CellMatrix;

typedef void (*Writer)(OutputFile& file, const Matrix& m);

// In the order of FileCase::files, because one index k picks both the writer and its expected
// text.
const Writer writers[] = {writeMinissa, writeHcs, writeSpss};

struct FileCase {
    std::vector<const char*> rows;
    const char* files[3];  // MINISSA, HICLUS, SPSS
};

TEST(ExportTest, WritesTheThreeFilesByteForByte) {
    // The 3 x 3 matrix shows the usual layout; the single cell leaves the triangle empty and gives
    // 0F5.2; the asymmetric 2 x 2 one shows which half is taken, since 12.5 is cell (2, 1) and 7
    // is cell (1, 2).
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
    for (const FileCase& c : cases) {
        const CellMatrix m(c.rows, true);
        for (int k = 0; k < 3; ++k) {
            // The name data is used for every file, so the comparison also fails if text of an
            // earlier, longer one stays behind.
            ASSERT_TRUE(OutputFile::write(folder.file("data").c_str(), [&](OutputFile& file) { writers[k](file, m); }));
            EXPECT_EQ(folder.read("data"), c.files[k]) << k;
        }
    }
}

TEST(ExportTest, LeavesTheMatrixUnchanged) {
    // 1.234 has more decimals than the two written, so a writer that rounded a cell in place would
    // fail the comparison below.
    const CellMatrix m({"0 1.234", "1.234 0"}, true);
    ScratchDir folder;
    for (Writer writer : writers)
        OutputFile::write(folder.file("data").c_str(), [&](OutputFile& file) { writer(file, m); });
    EXPECT_EQ(testmatrices::cells(m), (testmatrices::Cells{{0, 1.234}, {1.234, 0}}));
}

}  // namespace
