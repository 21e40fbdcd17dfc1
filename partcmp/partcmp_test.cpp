#include "partcmp/partcmp.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using partcmp::Data;

std::string tempPath(const std::string& name) { return testing::TempDir() + "partcmp_test_" + name; }

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// The matrix text of a partition as koruvex writes it: each cell with "%g ".
// Objects labelled -1 are in no class: their row and column hold no 1.
std::string matrixText(const std::vector<int>& label) {
    std::string text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        for (std::size_t j = 0; j < label.size(); ++j)
            text += (label[i] >= 0 && label[i] == label[j]) ? "1 " : "0 ";
        text += "\n";
    }
    return text;
}

// Reads matrix text as file `which`, keeping the messages off the test log.
partcmp::ReadResult readText(Data& data, const std::string& text, int which, const std::string& name) {
    const std::string path = tempPath(name);
    writeText(path, text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    partcmp::ReadResult result = partcmp::read_matrix(data, path.c_str(), which);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    std::remove(path.c_str());
    return result;
}

std::string tableAndMeasures(const Data& data) {
    std::FILE* file = std::tmpfile();
    partcmp::output_partcmp(file, data);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::getc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// The number written right after `key` in the report.
double valueAfter(const std::string& report, const std::string& key) {
    const std::size_t at = report.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no \"" << key << "\" in\n" << report;
        return -1;
    }
    return std::strtod(report.c_str() + at + key.size(), nullptr);
}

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

struct ReadCase {
    const char* what;
    std::string text;
    partcmp::ReadResult expected;
    int size;
};

TEST(PartcmpReadMatrix, AcceptsAndRefusesFiles) {
    const std::string row99 = repeat("0 ", 99) + "\n";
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
        {"form feed is not a separator", "1 0\n0\f1\n", partcmp::notANumber_c, 0},
        {"100 lines", repeat("1\n", 100), partcmp::tooLarge_c, 0},
        {"100 cells", "1\n" + repeat("0 ", 100) + "\n", partcmp::tooLarge_c, 0},
    };
    for (const ReadCase& c : cases) {
        auto data = std::make_unique<Data>();
        EXPECT_EQ(readText(*data, c.text, 1, "read"), c.expected) << c.what;
        if (c.expected == partcmp::readOk_c) {
            EXPECT_EQ(data->matrix_size[1], c.size) << c.what;
        }
    }
}

TEST(PartcmpReadMatrix, KeepsEachCellAsItsNumber) {
    auto data = std::make_unique<Data>();
    ASSERT_EQ(readText(*data, "1.0 0.5 -1\n1e0 +1 0x1\n2 10 1.000\n", 0, "values"), partcmp::readOk_c);
    const double expected[4][4] = {{}, {0, 1, 0.5, -1}, {0, 1, 1, 1}, {0, 2, 10, 1}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(data->input_matrices[0][i][j], expected[i][j]) << i << "," << j;
}

TEST(PartcmpReadMatrix, RereadingForgetsTheEarlierMatrix) {
    auto data = std::make_unique<Data>();
    ASSERT_EQ(readText(*data, "1 1 1\n1 1 1\n1 1 1\n", 0, "first"), partcmp::readOk_c);
    ASSERT_EQ(readText(*data, "1 1 0\n1 1\n0 0 1\n", 0, "second"), partcmp::readOk_c);
    EXPECT_EQ(data->input_matrices[0][2][3], 0);
    EXPECT_EQ(data->input_matrices[0][1][3], 0);
}

TEST(PartcmpReadMatrix, MissingFileCannotBeOpened) {
    auto data = std::make_unique<Data>();
    const std::string path = tempPath("no_such_file");
    testing::internal::CaptureStderr();
    EXPECT_EQ(partcmp::read_matrix(*data, path.c_str(), 0), partcmp::cannotOpen_c);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open source file " + path);
}

struct PdfCase {
    const char* what;
    const char* matrix;
    std::vector<int> categories;
    int sets;
};

TEST(PartcmpCrtPdf, RebuildsPartitionsStepByStep) {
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
        ASSERT_EQ(readText(*data, c.matrix, 1, "pdf"), partcmp::readOk_c) << c.what;
        partcmp::crt_pdf(*data, 1);
        std::vector<int> got(data->pdf_array[1] + 1, data->pdf_array[1] + 1 + data->matrix_size[1]);
        EXPECT_EQ(got, c.categories) << c.what;
        EXPECT_EQ(data->no_sets[1], c.sets) << c.what;
    }
}

struct ZeroCase {
    const char* what;
    std::vector<int> a, b;
    const char* nanKey;
};

bool printedNan(const std::string& value) { return value == "nan" || value == "-nan"; }

TEST(PartcmpMeasures, ZeroDenominatorsPrintNotANumber) {
    // Every zero denominator comes with a zero numerator, so the result is
    // always a NaN; its sign (and so "nan" or "-nan") depends on the CPU.
    const ZeroCase cases[] = {
        {"equal singletons", {0, 1, 2}, {0, 1, 2}, "\n6. 1-NT1+2   = "},
        {"equal single class", {0, 0, 0}, {0, 0, 0}, "\n11. INVRHEIT = "},
        {"no object placed in both", {-1, 0, -1}, {0, -1, -1}, "\n Rand Index = "},
        {"one object placed in both", {0, -1}, {0, 0}, "\n Rand Index = "},
    };
    for (const ZeroCase& c : cases) {
        auto data = std::make_unique<Data>();
        ASSERT_EQ(readText(*data, matrixText(c.a), 0, "za"), partcmp::readOk_c);
        ASSERT_EQ(readText(*data, matrixText(c.b), 1, "zb"), partcmp::readOk_c);
        partcmp::crt_pdf(*data, 0);
        partcmp::crt_pdf(*data, 1);
        const std::string report = tableAndMeasures(*data);
        EXPECT_TRUE(printedNan(lineAfter(report, c.nanKey))) << c.what << "\n" << report;
    }
}

// Compares the report with pair counts taken one pair at a time from the
// labels the matrices were made from.
void checkAgainstPairs(const std::vector<int>& a, const std::vector<int>& b, const std::string& report,
                       const std::string& what) {
    int I = 0, II = 0, III = 0, IV = 0;
    std::set<std::pair<int, int>> cells;
    std::set<int> rows, columns;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] < 0 || b[i] < 0) continue;
        cells.insert({b[i], a[i]});
        rows.insert(b[i]);
        columns.insert(a[i]);
        for (std::size_t j = i + 1; j < a.size(); ++j) {
            if (a[j] < 0 || b[j] < 0) continue;
            const bool sameA = a[i] == a[j], sameB = b[i] == b[j];
            if (sameA && sameB) ++I;
            else if (!sameA && !sameB) ++II;
            else if (sameA) ++III;
            else ++IV;
        }
    }
    const int pairs = I + II + III + IV;
    const int disagree = III + IV;
    const int z = static_cast<int>(cells.size());
    const int zr = static_cast<int>(rows.size()), zc = static_cast<int>(columns.size());

    EXPECT_EQ(valueAfter(report, "\n I = "), I) << what;
    EXPECT_EQ(valueAfter(report, "\n II = "), II) << what;
    EXPECT_EQ(valueAfter(report, "\n III = "), III) << what;
    EXPECT_EQ(valueAfter(report, "\n IV = "), IV) << what;
    EXPECT_EQ(valueAfter(report, "\n1. PAIRBONDS = "), disagree) << what;
    EXPECT_EQ(valueAfter(report, "\n7. APPROX    = "), z - std::min(zr, zc)) << what;
    EXPECT_EQ(valueAfter(report, "\n9. T12MINUS  = "), 2 * z - zr - zc) << what;

    const struct {
        const char* key;
        int numerator, denominator;
    } ratios[] = {
        {"\n Rand Index = ", I + II, pairs},
        {"\n6. 1-NT1+2   = ", disagree, 2 * I + III + IV},
        {"\n11. INVRHEIT = ", disagree, pairs - I},
    };
    for (const auto& r : ratios) {
        const double printed = valueAfter(report, r.key);
        if (r.denominator == 0) {
            EXPECT_TRUE(std::isnan(printed)) << what << r.key;
        } else {
            EXPECT_NEAR(printed, static_cast<double>(r.numerator) / r.denominator, 1e-6) << what << r.key;
        }
    }
}

TEST(PartcmpMeasures, MatchPairCountsOnRandomPartitions) {
    std::mt19937 rng(20240611);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 400; ++round) {
        const int n = round % 2 == 0 ? 1 + below(6) : 1 + below(99);
        std::vector<int> label[2];
        for (auto& l : label) {
            const int classes = 1 + below(n);
            const bool leaveOut = below(4) == 0;
            for (int k = 0; k < n; ++k) l.push_back(leaveOut && below(8) == 0 ? -1 : below(classes));
        }
        const std::string what = "round " + std::to_string(round) + ", n " + std::to_string(n);

        auto data = std::make_unique<Data>();
        ASSERT_EQ(readText(*data, matrixText(label[0]), 0, "ra"), partcmp::readOk_c) << what;
        ASSERT_EQ(readText(*data, matrixText(label[1]), 1, "rb"), partcmp::readOk_c) << what;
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
                if (number[l] == 0) number[l] = ++next;
                expected.push_back(number[l]);
            }
            std::vector<int> got(data->pdf_array[which] + 1, data->pdf_array[which] + 1 + n);
            ASSERT_EQ(got, expected) << what << ", file " << which;
            ASSERT_EQ(data->no_sets[which], next) << what;
        }
        checkAgainstPairs(label[0], label[1], tableAndMeasures(*data), what);
    }
}

// Lets files grow to 100 bytes only; a report is longer. For a child process.
int writeWithSmallLimit(const Data& data, const std::string& path) {
    struct rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    return partcmp::write_report(data, path.c_str()) ? 0 : 1;
}

TEST(PartcmpWriteReport, WriteErrorRemovesThePartialFile) {
    auto data = std::make_unique<Data>();
    ASSERT_EQ(readText(*data, matrixText({0, 0, 1, 1}), 0, "wa"), partcmp::readOk_c);
    ASSERT_EQ(readText(*data, matrixText({0, 0, 0, 1}), 1, "wb"), partcmp::readOk_c);
    partcmp::crt_pdf(*data, 0);
    partcmp::crt_pdf(*data, 1);
    const std::string path = tempPath("report_cut_short");
    std::remove(path.c_str());
    EXPECT_EXIT(std::_Exit(writeWithSmallLimit(*data, path)), testing::ExitedWithCode(1),
                "^Cannot open output file .*report_cut_short$");
    EXPECT_FALSE(exists(path));
}

}  // namespace
