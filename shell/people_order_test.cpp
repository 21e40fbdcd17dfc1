// The order in which the people of a study come never changes an
// aggregate, nor the trees and maps made from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/scaling/scaling.h"
#include "matrix/matrix.h"
#include "matrix/square_table.h"
#include "measures/aggregate_matrix.h"
#include "measures/dissimilarity.h"
#include "measures/measures.h"

namespace {

typedef std::unique_ptr<BurtonMatrixData> (*Measure)(const Matrix& pdf);

// Sortings of p objects into planted groups that people mostly keep
// together: many tied sums, which last-bit differences would split.
std::vector<std::string> plantedSortings(int n, int p, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i) {
        std::string row;
        for (int k = 0; k < p; ++k) {
            const uint64_t group = 1 + static_cast<uint64_t>(k) % 4;
            const uint64_t pile = random() % 5 == 0 ? 1 + random() % 6 : group;
            row += std::to_string(pile) + " ";
        }
        rows.push_back(row);
    }
    return rows;
}

Matrix pdfOf(const std::vector<std::string>& rows) {
    Matrix m;
    for (const std::string& row : rows) m.addRow(Row(row.c_str()));
    return m;
}

SquareTable tableOf(const Matrix& m) {
    SquareTable table;
    table.objects = m.getDimentions().rows;
    for (int r = 1; r <= table.objects; ++r)
        for (RowIterator it(*m.getRow(r)); it.more(); it.next()) table.cells.push_back(it.current()->getValue());
    table.proximity = m.isProximity();
    return table;
}

// Everything a user gets from the aggregate of a study and from its
// dissimilarities: the cells to the last bit, the tree and the map.
struct Outputs {
    std::vector<double> cells, dissimilarities;
    std::string tree, map;
};

Outputs outputsOf(const std::vector<std::string>& rows, Measure measure) {
    std::unique_ptr<BurtonMatrixData> set = measure(pdfOf(rows));
    AggregateMatrix aggregate(set.get());
    Outputs out;
    const SquareTable table = tableOf(aggregate);
    out.cells = table.cells;
    const ClusteringResult tree = cluster(table);
    out.tree = clusterReport(tree) + clusterCsv(tree);
    const ScalingResult map = scale(table);
    out.map = scaleReport(map) + scaleCsv(map);
    convertToDissimilarityMatrix(aggregate);
    out.dissimilarities = tableOf(aggregate).cells;
    return out;
}

TEST(PeopleOrderTest, ShuffledPeopleGiveTheSameAggregatesTreesAndMaps) {
    const Measure measures[] = {&generateM1Matrices, &generateM2Matrices, &generateM3Matrices, &generateM4Matrices};
    std::vector<std::string> rows = plantedSortings(31, 12, 7);
    std::vector<Outputs> first;
    for (Measure measure : measures) first.push_back(outputsOf(rows, measure));
    std::mt19937_64 random(11);
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
        std::shuffle(rows.begin(), rows.end(), random);
        for (int m = 0; m < 4; ++m) {
            const Outputs again = outputsOf(rows, measures[m]);
            EXPECT_EQ(again.cells, first[static_cast<std::size_t>(m)].cells) << "M" << m + 1;
            EXPECT_EQ(again.dissimilarities, first[static_cast<std::size_t>(m)].dissimilarities) << "M" << m + 1;
            EXPECT_EQ(again.tree, first[static_cast<std::size_t>(m)].tree) << "M" << m + 1;
            EXPECT_EQ(again.map, first[static_cast<std::size_t>(m)].map) << "M" << m + 1;
        }
    }
}

}  // namespace
