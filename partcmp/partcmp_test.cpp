#include "partcmp/partcmp.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using partcmp::Data;

// The name is appended directly, which relies on TempDir() ending in a path separator.
std::string tempPath(const std::string& name) { return testing::TempDir() + "partcmp_test_" + name; }

// Binary mode keeps carriage returns and line feeds exactly as given. The stream is closed when
// the function returns, so the file is complete before a test reads it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The matrix text of a partition as koruvex writes it: each cell with "%g ".
// Objects labelled -1 are in no class: their row and column hold no 1.
std::string matrixText(const std::vector<int>& label) {
    // The test for a label of 0 or more keeps two objects labelled -1 from matching each other, or
    // themselves on the diagonal. Labels {0, -1} give the rows "1 0 " and "0 0 ".
    std::string text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        for (std::size_t j = 0; j < label.size(); ++j) text += (label[i] >= 0 && label[i] == label[j]) ? "1 " : "0 ";
        text += "\n";
    }
    return text;
}

// Reads matrix text as file `which`, keeping the messages off the test log.
partcmp::ReadResult readText(Data& data, const std::string& text, int which) {
    // GoogleTest allows one capture per stream at a time, so a caller must not be capturing when
    // it calls this, and both captures must be ended before returning.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    partcmp::ReadResult result = partcmp::read_matrix_text(data, text, "text", which);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return result;
}

// Both partitions read, rebuilt and compared.
partcmp::Comparison compareTexts(Data& data, const std::string& a, const std::string& b) {
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed read is recorded
    // and the work goes on. Text a becomes file 0 and supplies the columns of the table, text b
    // becomes file 1 and supplies the rows.
    EXPECT_EQ(readText(data, a, 0), partcmp::readOk_c);
    EXPECT_EQ(readText(data, b, 1), partcmp::readOk_c);
    partcmp::crt_pdf(data, 0);
    partcmp::crt_pdf(data, 1);
    return partcmp::compare_partitions(data);
}

std::string tableAndMeasures(const partcmp::Comparison& comparison) {
    // The report functions write only to a stdio stream, so the text goes through a temporary
    // file. The rewind is required between writing and reading the same stream.
    std::FILE* file = std::tmpfile();
    partcmp::output_partcmp(file, comparison);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::getc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// Gives what follows the first occurrence of key, up to the end of that line. Without a later line
// feed the count is huge and substr stops at the end of the text. A missing key gives a marker
// that cannot pass for a number.
std::string lineAfter(const std::string& report, const std::string& key) {
    const std::size_t at = report.find(key);
    if (at == std::string::npos) return "<missing>";
    const std::size_t start = at + key.size();
    return report.substr(start, report.find('\n', start) - start);
}

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The size is compared only when the text is accepted; in the refused cases its 0 is a filler.
struct ReadCase {
    const char* what;
    std::string text;
    partcmp::ReadResult expected;
    int size;
};

TEST(PartcmpReadMatrix, AcceptsAndRefusesFiles) {
    const std::string row99 = repeat("0 ", 99) + "\n";
    // The squareness cases turn on the last line alone: "1 0 0", "0 1", "0 0 1" passes with three
    // lines and three last cells, while a lone line feed is one line with 0 cells. The limits are
    // hit during reading, so 100 lines of one cell are too large rather than not square.
    const ReadCase cases[] = {
        {"plain", "1 0 \n0 1 \n", partcmp::readOk_c, 2},
        {"carriage returns", "1 0\r\n0 1\r\n", partcmp::readOk_c, 2},
        {"last line without line feed", "1 0\n0 1", partcmp::readOk_c, 2},
        {"tabs and runs of blanks", "1\t0\n \t0  \t1\t\n", partcmp::readOk_c, 2},
        {"short earlier line", "1 0 0\n0 1\n0 0 1\n", partcmp::readOk_c, 3},
        {"line longer than any buffer", std::string(5000, ' ') + "1" + std::string(5000, '\t') + "\n",
         partcmp::readOk_c, 1},
        {"99 x 99", repeat(row99, 99), partcmp::readOk_c, 99},
        {"empty file", "", partcmp::notSquare_c, 0},
        {"only a line feed", "\n", partcmp::notSquare_c, 0},
        {"last line short", "1 0 0\n0 1 0\n0 0\n", partcmp::notSquare_c, 0},
        {"last line long", "1 0\n0 1 0\n", partcmp::notSquare_c, 0},
        {"empty line at the end", "1 0\n0 1\n\n", partcmp::notSquare_c, 0},
        {"word", "1 0\n0 one\n", partcmp::notANumber_c, 0},
        {"number with a tail", "1 0\n0 1x\n", partcmp::notANumber_c, 0},
        {"decimal comma", "1,0 0\n0 1\n", partcmp::notANumber_c, 0},
        {"hexadecimal", "1 0x0\n0 1\n", partcmp::notANumber_c, 0},
        {"word strtod would read", "1 0\n0 inf\n", partcmp::notANumber_c, 0},
        {"form feed is not a separator", "1 0\n0\f1\n", partcmp::notANumber_c, 0},
        {"100 lines", repeat("1\n", 100), partcmp::tooLarge_c, 0},
        {"100 cells", "1\n" + repeat("0 ", 100) + "\n", partcmp::tooLarge_c, 0},
    };
    for (const ReadCase& c : cases) {
        // A fresh object per case keeps one matrix from showing through in the next. It lives on
        // the heap because its two matrices alone hold 20,000 doubles.
        auto data = std::make_unique<Data>();
        EXPECT_EQ(readText(*data, c.text, 1), c.expected) << c.what;
        if (c.expected == partcmp::readOk_c) {
            EXPECT_EQ(data->matrix_size[1], c.size) << c.what;
        }
    }
}

TEST(PartcmpReadMatrix, KeepsEachCellAsItsNumber) {
    auto data = std::make_unique<Data>();
    // crt_pdf joins objects only where a cell equals 1 exactly, so spellings such as 1e0, +1 and
    // 10e-1 have to come out as exactly 1. The expected table has an unused row and column 0 to
    // match the indexes of the matrix.
    ASSERT_EQ(readText(*data, "1.0 0.5 -1\n1e0 +1 10e-1\n2 10 1.000\n", 0), partcmp::readOk_c);
    const double expected[4][4] = {{}, {0, 1, 0.5, -1}, {0, 1, 1, 1}, {0, 2, 10, 1}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(data->input_matrices[0][i][j], expected[i][j]) << i << "," << j;
}

TEST(PartcmpReadMatrix, RereadingForgetsTheEarlierMatrix) {
    auto data = std::make_unique<Data>();
    ASSERT_EQ(readText(*data, "1 1 1\n1 1 1\n1 1 1\n", 0), partcmp::readOk_c);
    ASSERT_EQ(readText(*data, "1 1 0\n1 1\n0 0 1\n", 0), partcmp::readOk_c);
    EXPECT_EQ(data->input_matrices[0][2][3], 0);
    EXPECT_EQ(data->input_matrices[0][1][3], 0);
}

TEST(PartcmpReadMatrix, MissingFileCannotBeOpened) {
    auto data = std::make_unique<Data>();
    const std::string path = tempPath("no_such_file");
    testing::internal::CaptureStderr();
    EXPECT_EQ(partcmp::read_matrix(*data, path.c_str(), 0), partcmp::cannotOpen_c);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open source file " + path + "\n");
}

TEST(PartcmpReadMatrix, FilesReadAsTheirText) {
    // The endings are where the two line readers could drift apart: a carriage return after the
    // last line feed adds no line, but a second line feed adds an empty one and makes the matrix
    // not square.
    const char* texts[] = {"1 0\r\n0 1\r\n", "1 0\n0 1", "1 0\n0 1\n\r", "1 0\n0 1\n\n", "1 0\n0 one\n", "", "\r"};
    for (const char* text : texts) {
        const std::string path = tempPath("file");
        writeText(path, text);
        auto fromFile = std::make_unique<Data>(), fromText = std::make_unique<Data>();
        testing::internal::CaptureStdout();
        const partcmp::ReadResult result = partcmp::read_matrix(*fromFile, path.c_str(), 0);
        const std::string fileMessages = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        // The same path is passed to both readers because it appears in the messages, which are
        // compared word for word.
        EXPECT_EQ(partcmp::read_matrix_text(*fromText, text, path.c_str(), 0), result) << text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), fileMessages) << text;
        // A refused text leaves the size at the 0 of a fresh object, yet cells read before the
        // refusal stay stored, so cell 2, 2 is compared in either case.
        EXPECT_EQ(fromFile->matrix_size[0], fromText->matrix_size[0]) << text;
        EXPECT_EQ(fromFile->input_matrices[0][2][2], fromText->input_matrices[0][2][2]) << text;
        std::remove(path.c_str());
    }
}

TEST(PartcmpReadMatrix, EndlessNulBytesAreRefusedAtOnce) {
    auto data = std::make_unique<Data>();
    testing::internal::CaptureStdout();
    EXPECT_EQ(partcmp::read_matrix(*data, "/dev/zero", 0), partcmp::notANumber_c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "/dev/zero: line 1, cell 1 is not a number\n");
}

TEST(PartcmpReadMatrix, FolderCannotBeRead) {
    auto data = std::make_unique<Data>();
    const std::string path = testing::TempDir();
    testing::internal::CaptureStderr();
    EXPECT_EQ(partcmp::read_matrix(*data, path.c_str(), 0), partcmp::cannotOpen_c);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open source file " + path + "\n");
}

// The categories start with object 1; the unused index 0 of pdf_array is left out.
struct PdfCase {
    const char* what;
    const char* matrix;
    std::vector<int> categories;
    int sets;
};

TEST(PartcmpCrtPdf, RebuildsPartitionsStepByStep) {
    // In the case that empties category 1, row 1 gives objects 1 and 2 the number 1 and row 2
    // places nothing. Row 3 finds object 3 free and gives number 2 to all three, so the result is
    // {2, 2, 2}. With a zero diagonal, row 1 places only object 2, and row 2 is then skipped
    // because its object has a category, so object 1 stays at 0.
    const PdfCase cases[] = {
        {"equivalence", "1 0 1\n0 1 0\n1 0 1\n", {1, 2, 1}, 2},
        {"one class", "1 1 1\n1 1 1\n1 1 1\n", {1, 1, 1}, 1},
        {"singletons", "1 0 0\n0 1 0\n0 0 1\n", {1, 2, 3}, 3},
        {"only the value 1 joins", "1 2 0.5\n2 1 -1\n0.5 -1 1\n", {1, 2, 3}, 3},
        {"later row takes all and empties category 1", "1 1 0\n0 0 0\n1 1 1\n", {2, 2, 2}, 2},
        {"later row takes part", "1 1 0\n1 1 0\n0 1 1\n", {1, 2, 2}, 2},
        {"unplaced row stays 0", "1 0 0\n0 0 0\n0 0 1\n", {1, 0, 2}, 2},
        {"zero diagonal", "0 1\n1 0\n", {0, 1}, 1},
        {"asymmetric", "1 1\n0 1\n", {1, 1}, 1},
        {"all zero", "0 0\n0 0\n", {0, 0}, 0},
    };
    for (const PdfCase& c : cases) {
        auto data = std::make_unique<Data>();
        ASSERT_EQ(readText(*data, c.matrix, 1), partcmp::readOk_c) << c.what;
        partcmp::crt_pdf(*data, 1);
        std::vector<int> got(data->pdf_array[1] + 1, data->pdf_array[1] + 1 + data->matrix_size[1]);
        EXPECT_EQ(got, c.categories) << c.what;
        // This counts the numbers handed out, including any whose category was emptied later.
        EXPECT_EQ(data->no_sets[1], c.sets) << c.what;
    }
}

TEST(PartcmpMeasures, WorkedExample) {
    // {1, 2}, {3, 4} against {1, 2, 3}, {4}.
    auto data = std::make_unique<Data>();
    const partcmp::Comparison m = compareTexts(*data, matrixText({0, 0, 1, 1}), matrixText({0, 0, 0, 1}));
    EXPECT_EQ(m.columns, 2);
    EXPECT_EQ(m.rows, 2);
    // Objects 1 and 2 share row 1, column 1; object 3 is in row 1, column 2; object 4 is in row 2,
    // column 2.
    EXPECT_EQ(m.count, (std::vector<std::vector<int>>{{0, 0, 0}, {0, 2, 1}, {0, 0, 1}}));
    EXPECT_EQ(m.rowTotal, (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(m.columnTotal, (std::vector<int>{0, 2, 2}));
    const int sums[] = {m.N, m.S, m.Q, m.RQ, m.CQ, m.P, m.PR, m.PC, m.Z, m.ZR, m.ZC};
    // From the cells 2, 1, 1 comes Q = 4 + 1 + 1 = 6, from the row totals 3, 1 comes RQ = 9 + 1 =
    // 10, and from the column totals 2, 2 comes CQ = 4 + 4 = 8.
    EXPECT_EQ(std::vector<int>(std::begin(sums), std::end(sums)), (std::vector<int>{4, 2, 6, 10, 8, 1, 3, 2, 3, 2, 2}));
    const int pairs[] = {m.I, m.II, m.III, m.IV};
    // II is (16 + 6 - 10 - 8) / 2 = 2, III is (8 - 6) / 2 = 1 and IV is (10 - 6) / 2 = 2. With I =
    // 1 they add up to the 6 pairs of 4 objects.
    EXPECT_EQ(std::vector<int>(std::begin(pairs), std::end(pairs)), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(m.rand, 0.5f);
    EXPECT_EQ(m.pairbonds, 3.0f);
    // PAIRBONDS is 3 + 2 - 2 * 1 = 3, divided here by PR + PC = 5. INVRHEIT reaches the same 0.6
    // through 6 pairs less P = 1.
    EXPECT_EQ(m.nt12, 0.6f);
    EXPECT_EQ(m.approx, 1.0f);
    EXPECT_EQ(m.t12minus, 2.0f);
    EXPECT_EQ(m.invrheit, 0.6f);
}

// The member pointer and the key select the same figure, once in the structure and once in the
// printed report. The keys begin with a line feed so that they match only at the start of a line.
struct ZeroCase {
    const char* what;
    std::vector<int> a, b;
    float partcmp::Comparison::*measure;
    const char* key;
};

bool printedNan(const std::string& value) { return value == "nan" || value == "-nan"; }

TEST(PartcmpMeasures, ZeroDenominatorsGiveNotANumber) {
    // Every zero denominator comes with a zero numerator, so the result is
    // always a NaN; its sign (and so "nan" or "-nan") depends on the CPU.
    using partcmp::Comparison;
    // Equal singletons have no pair in any row or column, so PR + PC is 0. A single class of three
    // has 3 pairs and P = 3, so their difference is 0. With no or one object placed in both, there
    // are no pairs to divide by.
    const ZeroCase cases[] = {
        {"equal singletons", {0, 1, 2}, {0, 1, 2}, &Comparison::nt12, "\n6. 1-NT1+2   = "},
        {"equal single class", {0, 0, 0}, {0, 0, 0}, &Comparison::invrheit, "\n11. INVRHEIT = "},
        {"no object placed in both", {-1, 0, -1}, {0, -1, -1}, &Comparison::rand, "\n Rand Index = "},
        {"one object placed in both", {0, -1}, {0, 0}, &Comparison::rand, "\n Rand Index = "},
    };
    for (const ZeroCase& c : cases) {
        auto data = std::make_unique<Data>();
        const Comparison m = compareTexts(*data, matrixText(c.a), matrixText(c.b));
        // A NaN is unequal even to itself, so isnan is needed instead of a comparison.
        EXPECT_TRUE(std::isnan(m.*c.measure)) << c.what;
        const std::string report = tableAndMeasures(m);
        EXPECT_TRUE(printedNan(lineAfter(report, c.key))) << c.what << "\n" << report;
    }
}

// Compares the comparison with counts taken one pair and one object at a
// time from the labels the matrices were made from.
void checkAgainstPairs(const std::vector<int>& a, const std::vector<int>& b, const partcmp::Comparison& m,
                       const Data& data, const std::string& what) {
    int I = 0, II = 0, III = 0, IV = 0;
    std::set<std::pair<int, int>> cells;
    std::set<int> rows, columns;
    std::vector<std::vector<int>> count(m.rows + 1, std::vector<int>(m.columns + 1, 0));
    for (std::size_t i = 0; i < a.size(); ++i) {
        // An object without a class in either partition is skipped, as compare_partitions does, so
        // it enters no cell, total or pair.
        if (a[i] < 0 || b[i] < 0) continue;
        cells.insert({b[i], a[i]});
        rows.insert(b[i]);
        columns.insert(a[i]);
        // Labels and rebuilt category numbers can differ, so the table has to be indexed through
        // pdf_array. Labels count from 0 and objects from 1, hence i + 1.
        ++count[data.pdf_array[1][i + 1]][data.pdf_array[0][i + 1]];
        for (std::size_t j = i + 1; j < a.size(); ++j) {
            if (a[j] < 0 || b[j] < 0) continue;
            const bool sameA = a[i] == a[j], sameB = b[i] == b[j];
            if (sameA && sameB)
                ++I;
            else if (!sameA && !sameB)
                ++II;
            else if (sameA)
                ++III;
            else
                ++IV;
        }
    }
    const int pairs = I + II + III + IV;
    const int disagree = III + IV;
    const int z = static_cast<int>(cells.size());
    const int zr = static_cast<int>(rows.size()), zc = static_cast<int>(columns.size());

    EXPECT_EQ(m.count, count) << what;
    EXPECT_EQ(m.I, I) << what;
    EXPECT_EQ(m.II, II) << what;
    EXPECT_EQ(m.III, III) << what;
    EXPECT_EQ(m.IV, IV) << what;
    // PR is I + IV and PC is I + III, so PR + PC - 2P leaves III + IV. With at most 99 objects
    // there are at most 4851 pairs, which a float holds exactly.
    EXPECT_EQ(m.pairbonds, disagree) << what;
    EXPECT_EQ(m.approx, z - std::min(zr, zc)) << what;
    EXPECT_EQ(m.t12minus, 2 * z - zr - zc) << what;

    const struct {
        const char* name;
        float value;
        // The denominators are the library's restated in pair counts: PR + PC is 2 * I + III + IV,
        // and P is I. The ratios do not exceed 1, so 1e-6 leaves ample room for float rounding.
        int numerator, denominator;
    } ratios[] = {
        {"Rand index", m.rand, I + II, pairs},
        {"1-NT1+2", m.nt12, disagree, 2 * I + III + IV},
        {"INVRHEIT", m.invrheit, disagree, pairs - I},
    };
    for (const auto& r : ratios) {
        if (r.denominator == 0) {
            EXPECT_TRUE(std::isnan(r.value)) << what << " " << r.name;
        } else {
            EXPECT_NEAR(r.value, static_cast<double>(r.numerator) / r.denominator, 1e-6) << what << " " << r.name;
        }
    }
}

TEST(PartcmpMeasures, MatchPairCountsOnRandomPartitions) {
    // The fixed seed and the plain remainder give the same cases with every standard library,
    // which the standard distributions do not promise. The round number in a failure message is
    // thus enough to find the case again.
    std::mt19937 rng(20240611);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 400; ++round) {
        // Even rounds use 1 to 6 objects, where zero denominators are likelier; odd rounds go up
        // to 99, the largest size accepted.
        const int n = round % 2 == 0 ? 1 + below(6) : 1 + below(99);
        std::vector<int> label[2];
        for (auto& l : label) {
            const int classes = 1 + below(n);
            const bool leaveOut = below(4) == 0;
            // A label is below classes, which is at most n, so it can index the array of n numbers
            // further down.
            for (int k = 0; k < n; ++k) l.push_back(leaveOut && below(8) == 0 ? -1 : below(classes));
        }
        const std::string what = "round " + std::to_string(round) + ", n " + std::to_string(n);

        auto data = std::make_unique<Data>();
        ASSERT_EQ(readText(*data, matrixText(label[0]), 0), partcmp::readOk_c) << what;
        ASSERT_EQ(readText(*data, matrixText(label[1]), 1), partcmp::readOk_c) << what;
        ASSERT_TRUE(partcmp::check_matrices_sizes(*data));
        for (int which = 0; which < 2; ++which) {
            partcmp::crt_pdf(*data, which);
            // Categories are numbered in the order of their first object.
            std::vector<int> number(n, 0), expected;
            int next = 0;
            for (int k = 0; k < n; ++k) {
                const int l = label[which][k];
                if (l < 0) {
                    expected.push_back(0);
                    continue;
                }
                // Labels {2, 0, 2} become categories {1, 2, 1}.
                if (number[l] == 0) number[l] = ++next;
                expected.push_back(number[l]);
            }
            std::vector<int> got(data->pdf_array[which] + 1, data->pdf_array[which] + 1 + n);
            ASSERT_EQ(got, expected) << what << ", file " << which;
            ASSERT_EQ(data->no_sets[which], next) << what;
        }
        // Both partitions must be rebuilt by now, since the comparison and the check each read
        // both rows of pdf_array.
        checkAgainstPairs(label[0], label[1], partcmp::compare_partitions(*data), *data, what);
    }
}

// Lets files grow to 100 bytes only; a report is longer. For a child process.
int writeWithSmallLimit(const Data& data, const partcmp::Comparison& comparison, const std::string& path) {
    // The hard limit is lowered too, and an ordinary process cannot raise it again, so the test
    // process itself must not run this.
    struct rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    return partcmp::write_report(data, comparison, path.c_str()) ? 0 : 1;
}

// Past the limit an earlier report stays whole, named directly or through a
// link, and no other file is left beside it.
TEST(PartcmpWriteReport, WriteErrorLeavesTheEarlierReport) {
    auto data = std::make_unique<Data>();
    const partcmp::Comparison comparison = compareTexts(*data, matrixText({0, 0, 1, 1}), matrixText({0, 0, 0, 1}));
    const std::string earlier = tempPath("earlier_report");
    const std::string link = tempPath("report_link");
    for (const std::string& path : {earlier, link}) {
        writeText(earlier, "an earlier report\n");
        std::remove(link.c_str());
        ASSERT_EQ(symlink(earlier.c_str(), link.c_str()), 0);
        EXPECT_EXIT(std::_Exit(writeWithSmallLimit(*data, comparison, path)), testing::ExitedWithCode(1),
                    "^Cannot write output file .*: " + std::string(std::strerror(EFBIG)) + "\n$");
        EXPECT_EQ(readFile(earlier), "an earlier report\n") << path;
    }
    std::remove(link.c_str());
    std::remove(earlier.c_str());
}

}  // namespace
