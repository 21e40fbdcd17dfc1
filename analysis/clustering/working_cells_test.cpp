#include "analysis/clustering/working_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "base/interruption.h"
#include "base/random_generator.h"
#include "tests/memory_limit.h"

namespace {

std::vector<std::uint64_t> bitsOf(const std::vector<double>& cells) {
    std::vector<std::uint64_t> bits(cells.size());
    std::memcpy(bits.data(), cells.data(), cells.size() * sizeof(double));
    return bits;
}

double nanWithPayload(std::uint64_t payload) {
    const std::uint64_t bits = (std::uint64_t(0x7ff8) << 48) | payload;
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// p x p untied values, the same in both halves, with a diagonal of 0.
std::vector<double> untied(int p, std::uint64_t seed) {
    Generator g(seed);
    const std::size_t n = static_cast<std::size_t>(p);
    std::vector<double> cells(n * n, 0.0);
    for (std::size_t r = 1; r < n; ++r)
        for (std::size_t c = 0; c < r; ++c) cells[r * n + c] = cells[c * n + r] = 1 + g.uniform();
    return cells;
}

// The data as the clustering takes them: the cells below the diagonal,
// mirrored above it.
std::vector<double> mirroredFromBelow(std::vector<double> cells, int p) {
    const std::size_t n = static_cast<std::size_t>(p);
    for (std::size_t r = 1; r < n; ++r)
        for (std::size_t c = 0; c < r; ++c) cells[c * n + r] = cells[r * n + c];
    return cells;
}

// Everything a clustering says.
std::string said(const ClusteringResult& r) { return clusterReport(r) + clusterCsv(r); }

std::string said(const Hierarchy& h) {
    std::string s = std::to_string(h.copheneticCorrelation) + "\n";
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed) {
            char line[64];
            std::snprintf(line, sizeof line, "%a %a", l.value, f.span);
            s += line;
            for (int m : f.members) s += " " + std::to_string(m);
            s += "\n";
        }
    return s;
}

struct Table {
    const char* name;
    int p;
    bool proximity;
    std::vector<double> cells;
};

std::vector<Table> tables() {
    std::vector<Table> t;
    t.push_back({"the same in both halves", 40, false, untied(40, 1)});
    t.push_back({"proximities", 40, true, untied(40, 2)});
    Table zeros{"0.0 against -0.0", 30, false, untied(30, 3)};
    zeros.cells[5 * 30 + 2] = 0.0;
    zeros.cells[2 * 30 + 5] = -0.0;
    zeros.cells[29 * 30 + 28] = -0.0;
    zeros.cells[28 * 30 + 29] = 0.0;
    zeros.cells[7 * 30 + 7] = -0.0;
    t.push_back(zeros);
    Table payloads{"NaNs of other payloads", 30, true, untied(30, 4)};
    payloads.cells[9 * 30 + 3] = nanWithPayload(1);
    payloads.cells[3 * 30 + 9] = nanWithPayload(2);
    t.push_back(payloads);
    Table missing{"pairs without a value", 30, false, untied(30, 5)};
    for (int k = 0; k < 30; k += 7) missing.cells[k * 30 + (k + 11) % 30] = missing.cells[(k + 11) % 30 * 30 + k] = NAN;
    t.push_back(missing);
    Table halves{"halves apart", 30, false, untied(30, 6)};
    Generator g(7);
    for (int r = 0; r < 30; ++r)
        for (int c = r + 1; c < 30; ++c) halves.cells[r * 30 + c] = g.uniform();
    t.push_back(halves);
    // From 600 objects the connectedness method reads the cells on a thread
    // of its own while the others work in them.
    t.push_back({"many objects", 650, true, untied(650, 8)});
    Table onePair{"many objects, one pair apart", 650, false, untied(650, 9)};
    onePair.cells[1 * 650 + 649] = -onePair.cells[649 * 650 + 1];
    t.push_back(onePair);
    return t;
}

// Lent or not, the tree is that of the cells below the diagonal, and lent
// cells come back with the very bits they had.
TEST(WorkingCells, LentCellsGiveTheTreeOfTheCellsBelowAndComeBackBitForBit) {
    for (Table& t : tables()) {
        SCOPED_TRACE(t.name);
        const std::vector<double> data = mirroredFromBelow(t.cells, t.p);
        const std::vector<std::uint64_t> before = bitsOf(t.cells);
        const ClusteringResult expected = cluster({t.p, data, t.proximity, {}});
        EXPECT_EQ(said(cluster({t.p, t.cells, t.proximity, {}})), said(expected));
        EXPECT_EQ(said(cluster({t.p, TableCells::lentOf(t.cells), t.proximity, {}})), said(expected));
        EXPECT_EQ(bitsOf(t.cells), before);
        EXPECT_EQ(said(averageLinkage({t.p, TableCells::lentOf(t.cells), t.proximity, {}})), said(expected.average));
        EXPECT_EQ(bitsOf(t.cells), before);
        EXPECT_EQ(said(completeLinkage({t.p, TableCells::lentOf(t.cells), t.proximity, {}})), said(expected.diameter));
        EXPECT_EQ(bitsOf(t.cells), before);
    }
}

TEST(WorkingCells, AnInterruptedClusteringGivesTheCellsBack) {
    for (Table& t : tables()) {
        SCOPED_TRACE(t.name);
        const std::vector<std::uint64_t> before = bitsOf(t.cells);
        interrupt();
        cluster({t.p, TableCells::lentOf(t.cells), t.proximity, {}});
        averageLinkage({t.p, TableCells::lentOf(t.cells), t.proximity, {}});
        clearInterruption();
        EXPECT_EQ(bitsOf(t.cells), before);
    }
}

// Every byte of memory left, taken in pieces of 64 KiB and then smaller;
// the first given back first.
class Ballast {
public:
    Ballast() {
        pieces_m.reserve(std::size_t(1) << 16);
        for (std::size_t size : {std::size_t(1) << 16, std::size_t(1) << 10, std::size_t(64)})
            while (pieces_m.size() < pieces_m.capacity()) {
                void* piece = std::malloc(size);
                if (!piece) break;
                pieces_m.push_back(piece);
            }
    }
    ~Ballast() {
        for (void* piece : pieces_m) std::free(piece);
    }
    Ballast(const Ballast&) = delete;
    Ballast& operator=(const Ballast&) = delete;
    void giveBack(std::size_t pieces) {
        for (std::size_t k = 0; k < pieces && k < pieces_m.size(); ++k) {
            std::free(pieces_m[k]);
            pieces_m[k] = nullptr;
        }
    }

private:
    std::vector<void*> pieces_m;
};

// Memory running out at any point of the work: the cells come back all
// the same. More and more room is left beside the ballast, so that the
// clustering runs out at one allocation after another until it ends.
TEST(WorkingCells, AClusteringThatRunsOutOfMemoryGivesTheCellsBack) {
    for (bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "halves apart" : "the same in both halves");
        const int p = 300;
        std::vector<double> cells = untied(p, 10);
        if (apart) cells[3 * p + 200] = 0.5;
        const std::vector<std::uint64_t> before = bitsOf(cells);
        const LimitedRun run = runUnderMemoryLimit(rlim_t(16) << 20, [&] {
            int ranOut = 0;
            bool finished = false, back = true;
            for (std::size_t room = 0; room < 256 && !finished; ++room) {
                {
                    Ballast ballast;
                    ballast.giveBack(room);
                    try {
                        cluster({p, TableCells::lentOf(cells), true, {}});
                        finished = true;
                    } catch (const std::bad_alloc&) {
                        ++ranOut;
                    }
                }
                back = back && bitsOf(cells) == before;
            }
            return ranOut > 1 && finished && back;
        });
        if (run == LimitedRun::unlimited) GTEST_SKIP() << "no memory limit can be set here";
        EXPECT_EQ(run, LimitedRun::passed);
    }
}

}  // namespace
